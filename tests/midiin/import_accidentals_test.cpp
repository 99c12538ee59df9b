// Imported notes sound as the file's pitches, in numbered and in staff
// notation: every note of a chord of five, a chord's note outside the key
// keeps its own flat wherever the chord's sort puts it, a later note of the
// bar that a written accidental would alter gets the accidental that gives
// it back (a natural, or under a key signature the key's own, on every line
// however long the piece), and a rest never carries an accidental.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "midi_test_support.h"
#include "midiin/midi_import.h"
#include "model/cell_ops.h"
#include "model/key_clef.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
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

// One voice's track of these onsets, `shift` semitones from their keys.
Bytes voiceTrack(const std::vector<Onset>& onsets, int shift)
{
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
            voice.insert(voice.end(), {0x90, static_cast<std::uint8_t>(key + shift), 80});
            pending = 0;
        }
        pending = ticks;
        for (int key : o.keys) {
            const Bytes delta = test::varLen(static_cast<std::uint32_t>(pending));
            voice.insert(voice.end(), delta.begin(), delta.end());
            voice.insert(voice.end(), {0x80, static_cast<std::uint8_t>(key + shift), 0});
            pending = 0;
        }
    }
    voice.insert(voice.end(), {0x00, 0xFF, 0x2F, 0x00});
    return voice;
}

// The semitones voice v plays from the first: the second two octaves lower,
// in a bass clef.
constexpr int voiceShift(int v)
{
    return -24 * v;
}

// A file in 4/4 with a key signature of `sharps` and `voices` voices of these
// onsets (voiceShift).
Bytes accidentalsFile(int sharps, const std::vector<Onset>& onsets, int voices = 1)
{
    const Bytes conductor = {0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8,
                             0x00, 0xFF, 0x59, 0x02, static_cast<std::uint8_t>(sharps), 0,
                             0x00, 0xFF, 0x2F, 0x00};
    if (voices == 2)
        return test::smfFile(1, 96, {conductor, voiceTrack(onsets, voiceShift(0)), voiceTrack(onsets, voiceShift(1))});
    return test::smfFile(1, 96, {conductor, voiceTrack(onsets, voiceShift(0))});
}

// `bars` bars of 4/4 in quarters, each bar these keys.
std::vector<Onset> repeatedBars(std::initializer_list<int> keys, int bars)
{
    std::vector<Onset> onsets;
    for (int b = 0; b < bars; ++b)
        for (int key : keys)
            onsets.push_back({{key}});
    return onsets;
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
        int voices = 1;  // on alternating lines, the second two octaves lower
    };
    std::vector<Onset> chromaticInD;
    for (int key = 62; key <= 74; ++key)
        chromaticInD.push_back({{key}, 1});
    chromaticInD.push_back({{}, 3});
    std::vector<Onset> chromaticInEFlat;
    for (int key = 74; key >= 62; --key)
        chromaticInEFlat.push_back({{key}, 1});
    chromaticInEFlat.push_back({{}, 3});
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
        {"E flat: a chromatic scale down in sixteenths", -3, chromaticInEFlat},
        {"E flat: A, B flat, A", -3, {{{69}}, {{70}}, {{69}}}},
        {"D: C, C sharp, F, F sharp", 2, {{{72}}, {{73}}, {{65}}, {{66}}}},
        {"C: the flat ends at the bar line", 0, {{{70}}, {{72}, 12}, {{71}}, {{70}}}},
        // Chords of five notes, the most a numbered column holds.
        {"C: five notes", 0, {{{48, 52, 55, 60, 64}}, {{60}}}},
        {"C: five notes, B flat sent first", 0, {{{70, 48, 55, 62, 65}}, {{71}}}},
        // A staff chord's note outside the key beside the tone above it
        // stands on its own letter's row, with the accidental that gives it
        // its pitch; a later note of that row in the bar takes its own back.
        {"C: F sharp with G, then F", 0, {{{67, 66}}, {{65}}}},
        {"D: G sharp with A, then G sharp", 2, {{{68, 69}}, {{67}}, {{68}}}},
        {"E flat: B with C, then B flat", -3, {{{72, 71}}, {{70}}}},
        // Long pieces: every line the writing adds holds its voice's clef
        // and key before a note is written on it.
        {"D: F F sharp for 80 bars", 2, repeatedBars({65, 66, 65, 66}, 80)},
        {"E flat: A B flat for 80 bars", -3, repeatedBars({69, 70, 69, 70}, 80)},
        {"D: F F sharp for 80 bars, two voices", 2, repeatedBars({65, 66, 65, 66}, 80), 2},
        {"E flat: A B flat for 80 bars, two voices", -3, repeatedBars({69, 70, 69, 70}, 80), 2},
    };
    for (const Case& c : cases)
        for (int kind : {NumberedNotation, StaffNotation}) {
            SCOPED_TRACE(std::string(c.what) + (kind == NumberedNotation ? " (numbered)" : " (staff)"));
            importAs(kind, accidentalsFile(c.sharps, c.onsets, c.voices));
            for (int v = 0; v < c.voices; ++v) {
                std::vector<std::vector<int>> expected;
                for (const Onset& o : c.onsets)
                    if (!o.keys.empty()) {
                        expected.push_back(o.keys);
                        for (int& key : expected.back())
                            key += voiceShift(v);
                        std::sort(expected.back().begin(), expected.back().end());
                    }
                EXPECT_EQ(test::PlayedColumns(v + 1), expected) << "voice " << v + 1;
            }
            if (kind != StaffNotation)
                continue;
            // Every line of the score, the last too, with its voice's clef and the key.
            const ScoreGrid& g = grid();
            const int last = static_cast<int>(settings().whole(S::lastLineIndex));
            ASSERT_EQ(settings().voices(), c.voices);
            for (int l = 0; l <= last; ++l) {
                const ScoreCell& key = g.get(g.firstColumn(), Row::KeyCell, l);
                ASSERT_EQ(key.符号类别, Sym::Key) << "line " << l << " of " << last;
                EXPECT_EQ(key.音符头, tables().voiceClefs[l % c.voices] & 0xFF) << "line " << l;
                EXPECT_EQ(key.升降记号, c.sharps) << "line " << l;
            }
            if (c.voices == 2)
                EXPECT_EQ(tables().voiceClefs[1], ClefCode::Bass);
        }
}

// Pitches the notation cannot hold are written as rests: in numbered
// notation those beyond the octave marks' reach, on a staff those beyond
// its rows even an octave nearer. Such a rest, alone or written over a
// chord's flattened note, carries no accidental.
TEST(ImportAccidentals, ARestCarriesNoAccidental)
{
    const Bytes file = accidentalsFile(0, {{{70, 120}}, {{70, 10}}, {{121}}, {{10}}, {{66}}, {{127, 61}}});
    for (int kind : {NumberedNotation, StaffNotation}) {
        SCOPED_TRACE(kind == NumberedNotation ? "numbered" : "staff");
        importAs(kind, file);
        const ScoreGrid& g = grid();
        int rests = 0;
        for (int l = 0; l <= g.upperLine(); ++l)
            for (int c = g.firstNoteColumn(); c < g.lastColumn(); ++c)
                for (int r = -1; r <= 44; ++r) {
                    const ScoreCell& x = g.get(c, r, l);
                    const bool rest = kind == NumberedNotation
                                          ? IsNumberedNoteType(x.符号类别) && x.音符头 == RestBit
                                          : x.符号类别 == Sym::StaffNote && x.音符头 == 2;
                    if (!rest)
                        continue;
                    ++rests;
                    EXPECT_EQ(x.升降记号, 0) << "rest at column " << c << ", row " << r << ", line " << l;
                }
        EXPECT_GT(rests, 0);
    }
}

}  // namespace
}  // namespace sonorel
