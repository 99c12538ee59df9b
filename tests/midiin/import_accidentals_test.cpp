// Imported notes sound as the file's pitches, in numbered and in staff
// notation: a chord's note outside the key keeps its own flat wherever the
// chord's sort puts it, and a later note of the bar that a written flat
// would alter gets a natural.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "midi_test_support.h"
#include "midiin/midi_import.h"
#include "platform/message_box.h"
#include "played_keys_support.h"

namespace sonorel {
namespace {

using test::Bytes;

constexpr int NumberedNotation = 1, StaffNotation = 2;

// One onset of a voice: its keys in the order they are sent (none: a rest)
// and its length in sixteenths.
struct Onset {
    std::vector<int> keys;
    int sixteenths = 4;
};

// A file in 4/4 with a key signature of `sharps` and one voice of these onsets.
Bytes accidentalsFile(int sharps, const std::vector<Onset>& onsets)
{
    const Bytes conductor = {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8,
                             0x00, 0xFF, 0x59, 0x02, static_cast<std::uint8_t>(sharps), 0,
                             0x00, 0xFF, 0x2F, 0x00};
    Bytes voice = {0x00, 0xFF, 0x03, 0x01, 'v'};
    int pending = 0;  // ticks since the last event
    for (const Onset& o : onsets) {
        const int ticks = 24 * o.sixteenths;
        if (o.keys.empty()) {
            pending += ticks;
            continue;
        }
        for (int key : o.keys) {
            const Bytes delta = test::varLen(static_cast<std::uint32_t>(pending));
            voice.insert(voice.end(), delta.begin(), delta.end());
            voice.insert(voice.end(), {0x90, static_cast<std::uint8_t>(key), 80});
            pending = 0;
        }
        pending = ticks;
        for (int key : o.keys) {
            const Bytes delta = test::varLen(static_cast<std::uint32_t>(pending));
            voice.insert(voice.end(), delta.begin(), delta.end());
            voice.insert(voice.end(), {0x80, static_cast<std::uint8_t>(key), 0});
            pending = 0;
        }
    }
    voice.insert(voice.end(), {0x00, 0xFF, 0x2F, 0x00});
    return test::smfFile(1, 96, {conductor, voice});
}

void importAs(int kind, const Bytes& file)
{
    test::startImportModel(kind);
    answerMessageBoxes();
    ASSERT_TRUE(ImportMidiBytes(MidiBytes(file.data(), file.size())).ok);
}

TEST(ImportAccidentals, EveryNoteSoundsAsInTheFile)
{
    struct Case {
        const char* what;
        int sharps;
        std::vector<Onset> onsets;
    };
    std::vector<Onset> chromaticInD;
    for (int key = 62; key <= 74; ++key)
        chromaticInD.push_back({{key}, 1});
    chromaticInD.push_back({{}, 3});
    const Case cases[] = {
        // A chord's note outside the key sent first.
        {"C: G sharp sent before C", 0, {{{68, 60}}}},
        {"F: F sharp sent before D", -1, {{{66, 62}}}},
        {"C: E flat sent before G and C", 0, {{{75, 67, 60}}}},
        {"C: C, B flat, then D sharp above", 0, {{{60, 70, 75}}}},
        // A later note of the bar on the flat's degree or row.
        {"C: B flat B", 0, {{{70}}, {{71}}}},
        {"C: C sharp D", 0, {{{61}}, {{62}}}},
        {"G: F F sharp", 1, {{{65}}, {{66}}}},
        {"C: B flat B B flat B", 0, {{{70}, 2}, {{71}, 2}, {{70}, 2}, {{71}, 2}}},
        {"C: a chord's flat, then its natural", 0, {{{70, 62}}, {{71}}}},
        {"D: a chromatic scale in sixteenths", 2, chromaticInD},
        {"C: the flat ends at the bar line", 0, {{{70}}, {{72}, 12}, {{71}}, {{70}}}},
    };
    for (const Case& c : cases)
        for (int kind : {NumberedNotation, StaffNotation}) {
            SCOPED_TRACE(std::string(c.what) + (kind == NumberedNotation ? " (numbered)" : " (staff)"));
            importAs(kind, accidentalsFile(c.sharps, c.onsets));
            std::vector<std::vector<int>> expected;
            for (const Onset& o : c.onsets)
                if (!o.keys.empty()) {
                    expected.push_back(o.keys);
                    std::sort(expected.back().begin(), expected.back().end());
                }
            EXPECT_EQ(test::PlayedColumns(), expected);
        }
}

}  // namespace
}  // namespace sonorel
