// The standard MIDI file export: the bytes of small scores written out by
// hand, the cases that must not break the file (long deltas, long tracks,
// key 0, odd sounding lengths, long texts), and fixture scores read back by
// an independent reader (midicsv) and compared with the compiled notes as
// the walk unrolls them through repeats and jumps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "compile_test_support.h"
#include "midi_file_reader.h"
#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/option_defaults.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "playback/channel_map.h"
#include "playback/midi_bytes.h"
#include "playback/midi_export.h"
#include "playback/play_walk.h"
#include "playback/section_settings.h"
#include "platform/file_places.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using test::CompileTest;

// Hex text (blanks and line breaks ignored) to bytes, and back.
std::string unhex(std::string_view text)
{
    // Only hex digits are kept, so blanks may fall anywhere; an odd final digit is dropped.
    std::string out, digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

// Upper-case digits with one blank between bytes and none at either end: the form of the expected
// strings in these tests.
std::string hex(std::string_view bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Reads four bytes at the given offset as a big-endian number, the byte order of MIDI chunk
// lengths; the caller must leave four bytes from that offset.
std::uint32_t be32(std::string_view b, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The chunks of a file: each chunk's bytes after its 8-byte head. Fails the
// test when a length does not match what follows.
std::vector<std::string> chunks(const std::string& file)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    // Each chunk has a 4-byte type and a 4-byte length before its data; a tail shorter than 8
    // bytes is left for the check after the loop.
    while (at + 8 <= file.size()) {
        const std::uint32_t length = be32(file, at + 4);
        // A length running past the end fails the test but still yields the bytes that are there,
        // since substr stops at the end of the string.
        EXPECT_LE(at + 8 + length, file.size()) << "chunk at " << at;
        out.push_back(file.substr(at + 8, length));
        at += 8 + length;
    }
    // Holds only when the last chunk ends exactly at the end of the file; stray bytes leave at
    // short of the size.
    EXPECT_EQ(at, file.size()) << "bytes after the last chunk";
    return out;
}

// The events of voice track v: after the program, pan and first delta (8
// bytes), before the end of track.
std::string voiceEvents(const std::string& file, int v)
{
    const auto c = chunks(file);
    // c[0] is the header chunk and c[1] the first track, so voice v's track is c[v + 1].
    if (c.size() <= static_cast<std::size_t>(v + 1))
        return "no track";
    const std::string& t = c[static_cast<std::size_t>(v + 1)];
    // 11 bytes are the 8 opening bytes plus the end of track FF 2F 00; an empty voice track has
    // exactly these and gives "".
    if (t.size() < 11 || t.substr(t.size() - 3) != unhex("FF 2F 00"))
        return "malformed track " + hex(t);
    return hex(t.substr(8, t.size() - 11));
}

std::string firstTrack(const std::string& file)
{
    const auto c = chunks(file);
    // Hex of the whole first track, texts and metre included.
    return c.size() > 1 ? hex(c[1]) : "no track";
}

const std::string banner = hex(MidiExportBanner);

// Fixture: 4/4, notes sounding 7 eighths of their value, every voice on program 0, pan 0, style 0
// and not percussion, and no MIDI texts, so the expected bytes below depend only on what each test
// sets.
class MidiExportTest : public CompileTest {
public:
    using CompileTest::bar;
    using CompileTest::num;
    using CompileTest::put;

protected:
    void SetUp() override
    {
        CompileTest::SetUp();
        SettingsArray& s = settings();
        s[S::beatsPerBar] = 4;
        s[S::beatUnit] = 4;
        s[S::normalNoteLength] = 7;
        for (int v = 0; v < 16; ++v) {
            s.voiceProgram(v) = 0;
            s.voicePan(v) = 0;
            s.voiceStyle(v) = 0;
            s.voicePercussion(v) = 0;
        }
        scoreHeader().midiWorkName.clear();
        scoreHeader().midiCopyright.clear();
        scoreHeader().midiExtraInfo.clear();
    }

    // WriteStartSection runs before the build; the metre cases call BuildMidiFile on their own,
    // with the start section turned off.
    std::string file(const MidiExportTexts& texts = {})
    {
        WriteStartSection();
        return BuildMidiFile(texts);
    }

    // Section record 3 in use: 4/4 at 120, voice 1 on program 5.
    static void sectionAt120OnProgram5()
    {
        SectionRecord& r = tables().sections[3];
        r.inUse() = 1;
        r.beatsPerBar() = 4;
        r.beatUnit() = 4;
        r.tempo() = 120;
        for (int i = 0; i < 21; ++i) {
            r.v[static_cast<std::size_t>(6 + i)] = 120;
            r.v[static_cast<std::size_t>(90 + i)] = 120;
        }
        r.v[27] = 5;
    }
};

TEST_F(MidiExportTest, OneQuarterAtFourFourAndTempo100ByteForByte)
{
    put(grid().firstColumn(), Row::KeyCell, 0, Sym::Key).音符头 = 2;  // 1=C
    num(3);
    const std::string expected = "4D 54 68 64 00 00 00 06 00 01 00 02 00 60"
                                 " 4D 54 72 6B 00 00 00 3E"
                                 " 00 FF 03 00"
                                 " 00 FF 02 18 " + banner +
                                 " 00 FF 01 00"
                                 " 00 FF 58 04 04 02 18 08"
                                 " 00 FF 59 02 00 00"
                                 " 00 FF 51 03 09 27 C0"
                                 " 83 00 FF 2F 00"
                                 " 4D 54 72 6B 00 00 00 13"
                                 " 00 C0 00 00 B0 0A 00 00"
                                 " 90 3C 78 54 80 3C 00 0C"
                                 " FF 2F 00";
    EXPECT_EQ(hex(file()), expected);
}

TEST_F(MidiExportTest, MetreKeyAndTempoOfTheFirstTrack)
{
    struct Case {
        float beats, unit, tempo;
        bool staff;
        int key;  // staff: sharps (+) or flats (-); numbered: key code
        const char* metre;
        const char* sf;
        const char* tempoBytes;
    };
    // Metre bytes are the numerator, the denominator as a power of 2, then 96 / unit clocks a
    // click (24 for a quarter, 12 for an eighth, 48 for a half) and 8. Tempo bytes are 60,000,000
    // / tempo µs: 120 gives 0x07A120 = 500000, and 99.5 gives 0x093387 = 603015, so the fraction
    // counts.
    for (const Case& c : {
             Case{4, 4, 100, false, 2, "04 02 18 08", "00", "09 27 C0"},
             Case{6, 8, 100, true, -3, "06 03 0C 08", "FD", "09 27 C0"},
             Case{3, 4, 120, true, 2, "03 02 18 08", "02", "07 A1 20"},
             Case{2, 2, 99.5f, false, 4, "02 01 30 08", "02", "09 33 87"},  // 1=D: two sharps
             Case{1, 1, 0, false, 10, "01 00 60 08", "FC", "09 27 C0"},    // tempo 0 counts as 100
             Case{4, 0, 3, false, 7, "04 02 18 08", "FF", "FF FF FF"},      // beat unit 0 counts as 4
         }) {
        // SetUp runs again so each case starts from the fixture's settings rather than the last
        // case's.
        SetUp();
        settings()[S::beatsPerBar] = c.beats;
        settings()[S::beatUnit] = c.unit;
        settings()[S::tempo] = c.tempo;
        if (c.staff) {
            setVoices(1, {0});
            staffKey(0, c.key);
        } else {
            put(grid().firstColumn(), Row::KeyCell, 0, Sym::Key).音符头 = static_cast<std::uint8_t>(c.key);
        }
        // No score-start section: the tempo stays as it is, fraction and all.
        tables().sections[0].inUse() = 0;
        const std::string track = firstTrack(BuildMidiFile({}));
        SCOPED_TRACE(track);
        EXPECT_NE(track.find(std::string("FF 58 04 ") + c.metre), std::string::npos) << c.metre;
        EXPECT_NE(track.find(std::string("FF 59 02 ") + c.sf + " 00"), std::string::npos) << c.sf;
        EXPECT_NE(track.find(std::string("FF 51 03 ") + c.tempoBytes), std::string::npos) << c.tempoBytes;
    }
}

TEST_F(MidiExportTest, TextsOfTheFirstTrackAndTheTrackCount)
{
    // Three voices give four tracks, as the header check below shows.
    setVoices(3);
    const std::string f = file({"Song", "(c) Me", "Extra"});
    EXPECT_EQ(hex(f.substr(8, 6)), "00 01 00 04 00 60");
    const auto c = chunks(f);
    ASSERT_GE(c.size(), 2u);
    const std::string texts = unhex("00 FF 03 04") + "Song" + unhex("00 FF 02 1E") + "(c) Me" +
                              std::string(MidiExportBanner) + unhex("00 FF 01 05") + "Extra";
    EXPECT_EQ(hex(c[1].substr(0, texts.size())), hex(texts));
    // 38 is the first track with all three texts empty and no banner (62 − 24); each text adds its
    // own length.
    EXPECT_EQ(c[1].size(), 38u + 4 + 6 + 24 + 5);
    // Every voice track has its program, pan and end, even an empty one.
    for (int v = 1; v <= 3; ++v)
        EXPECT_EQ(voiceEvents(f, v), "");
}

TEST_F(MidiExportTest, AChineseTitleOfTwoHundredBytesGetsATwoByteLength)
{
    std::string title;
    // 100 characters that the export is expected to write as 200 bytes, two per character (D6 D0).
    for (int i = 0; i < 100; ++i)
        title += "中";
    const std::string f = file({title, "", ""});
    const auto c = chunks(f);
    ASSERT_GE(c.size(), 2u);
    std::string gb;
    for (int i = 0; i < 100; ++i)
        gb += unhex("D6 D0");
    // A length of 200 needs two bytes: 81 48 = 1 × 128 + 72.
    EXPECT_EQ(c[1].substr(0, 5 + 200), unhex("00 FF 03 81 48") + gb);
    // 38 fixed bytes, 200 title bytes, the 24-byte banner and 1 more byte for the longer length.
    EXPECT_EQ(c[1].size(), 38u + 200 + 24 + 1);
}

// The events of one column, as the table of each case writes them.
TEST_F(MidiExportTest, ColumnEvents)
{
    struct Case {
        const char* name;
        void (*build)(MidiExportTest&);
        const char* events;
    };
    // Each expected string is note-on, delta, note-off, then the delta to the next event; a
    // quarter is 96 ticks, 84 sounding and 12 silent under the fixture's 7/8.
    const Case cases[] = {
        {"quarter, sounding 7/8", [](MidiExportTest& t) { t.num(3); }, "90 3C 78 54 80 3C 00 0C"},
        {"chord: timed by its first note in row order",
         [](MidiExportTest& t) {
             t.num(3, 1);
             // Both note-ons come at delta 0 and both note-offs together after 84 ticks, with key
             // 0x40 written first.
             t.num(3, 3, 12, 0, 17);
         },
         "90 40 78 00 90 3C 78 54 80 40 00 00 80 3C 00 0C"},
        {"half note: 168 ticks sounding, 24 silent", [](MidiExportTest& t) { t.num(3, 1, 6); },
         "90 3C 78 81 28 80 3C 00 18"},
        {"style 1: no note-offs, then the closing one",
         [](MidiExportTest& t) {
             // Style 1 writes the whole 0x60 = 96 ticks as the delta, then a note-off with key 0
             // and velocity 0 before the end.
             settings().voiceStyle(0) = 1;
             t.num(3);
         },
         "90 3C 78 60 80 00 00 00"},
        {"drum voice, style 0: the drum key", 
         [](MidiExportTest& t) {
             // Drum voice on channel 9 (0x99, 0x89): style 0 writes program 38 = 0x26 as the key
             // of both notes, whatever their written pitch.
             settings().voicePercussion(0) = 1;
             settings().voiceProgram(0) = 38;
             t.num(3, 2);
             t.num(4, 5);
         },
         "99 26 78 54 89 26 00 0C 99 26 78 54 89 26 00 0C"},
        // A numbered drum note compiles to key 59: 59 + 38 - 60 = 37.
        {"drum voice, style 1: the key moved by the program",
         [](MidiExportTest& t) {
             settings().voicePercussion(0) = 1;
             settings().voiceProgram(0) = 38;
             settings().voiceStyle(0) = 1;
             t.num(3, 2);
         },
         "99 25 78 60 89 00 00 00"},
        {"key 0 keeps its byte",
         [](MidiExportTest& t) {
             // Program 0 under style 0 gives key 0, still written as a byte of its own.
             settings().voicePercussion(0) = 1;
             t.num(3);
         },
         "99 00 78 54 89 00 00 0C"},
        {"sounding 0/8: one zero delta",
         [](MidiExportTest& t) {
             // Sounding 0/8: the note-off comes at delta 0, then all 96 ticks are silent.
             settings()[S::normalNoteLength] = 0;
             t.num(3);
         },
         "90 3C 78 00 80 3C 00 60"},
        {"sounding 10/8: the whole value, never a negative rest",
         [](MidiExportTest& t) {
             // 10/8 would sound 120 ticks; the expected bytes hold it to the whole 96 and a rest
             // of 0.
             settings()[S::normalNoteLength] = 10;
             t.num(3);
         },
         "90 3C 78 60 80 3C 00 00"},
        {"a whole note under a fermata of 50: deltas over 16,383 ticks",
         [](MidiExportTest& t) {
             // The whole note is 384 × 50 = 19200 ticks. Its 7/8, 16800, needs three delta bytes
             // (81 83 20 = 16384 + 384 + 32), and the rest of 2400 is 92 60 = 18 × 128 + 96.
             settings()[S::fermataFactor] = 50;
             t.put(3, 0, 0, Sym::Fermata);
             t.num(3, 1, 3);
         },
         "90 3C 78 81 83 20 80 3C 00 92 60"},
        {"a column of lyrics only writes nothing",
         [](MidiExportTest& t) {
             // A column holding only a lyric adds no event; only column 4's note is written.
             t.put(3, 48, 0, Sym::LyricChar).文本串 = "啊";
             t.num(4);
         },
         "90 3C 78 54 80 3C 00 0C"},
        {"a bar line whose record is not in use writes nothing",
         [](MidiExportTest& t) {
             t.num(3);
             t.bar(4, 0, Sym::BarLine, 2);
             t.num(5);
         },
         "90 3C 78 54 80 3C 00 0C 90 3C 78 54 80 3C 00 0C"},
        {"a bar line naming a section: program and tempo",
         [](MidiExportTest& t) {
             // After the first note's 12 silent ticks come program change C0 05 and, at delta 0,
             // the tempo 0x07A120 = 500000 µs (120), then the second note at delta 0.
             sectionAt120OnProgram5();
             t.num(3);
             t.bar(4, 0, Sym::BarLine, 3);
             t.num(5);
         },
         "90 3C 78 54 80 3C 00 0C C0 05 00 FF 51 03 07 A1 20 00 90 3C 78 54 80 3C 00 0C"},
        {"the same bar line within a tie: program and tempo at the bar line, the note-off after them",
         [](MidiExportTest& t) {
             sectionAt120OnProgram5();
             // The texts mark the tie's two ends. The tied note sounds 96 ticks up to the bar
             // line, where program and tempo are written, then 0x48 = 72 more: 168 in all, 7/8 of
             // the 192-tick tied value, then 24 silent.
             t.num(3).文本串 = "延音头";
             t.bar(4, 0, Sym::BarLine, 3);
             t.num(5).文本串 = "延音尾";
         },
         "90 3C 78 60 C0 05 00 FF 51 03 07 A1 20 48 80 3C 00 18"},
    };
    for (const Case& c : cases) {
        SetUp();
        c.build(*this);
        EXPECT_EQ(voiceEvents(file(), 1), c.events) << c.name;
    }
}

TEST_F(MidiExportTest, AWholeRestOnAStaffLineFillsTheBar)
{
    setVoices(1, {0});
    staffKey();
    settings()[S::beatsPerBar] = 3;
    staff(3, Row::Main, 3, 0, true);
    WriteStartSection();
    const CompiledScore score = CompileScoreForMidiFile();
    // The key comes from the compiled score, so the expected bytes take it from noteAt.
    const int key = noteAt(score, 3).key;
    // 288 ticks: 252 sounding (81 7C), 36 silent; a rest has velocity 0.
    EXPECT_EQ(voiceEvents(file(), 1), hex(unhex("90") + static_cast<char>(key) + unhex("00 81 7C 80") +
                                          static_cast<char>(key) + unhex("00 24")));
}

TEST_F(MidiExportTest, ATrackOfExactly256BytesAndOneOverSixtyFourKilobytes)
{
    // 8 opening bytes, 25 quarters of 8 bytes, 5 halves of 9, 3 closing bytes.
    for (int c = 3; c < 28; ++c)
        num(c);
    for (int c = 28; c < 33; ++c)
        num(c, 1, 6);
    std::string f = file();
    // The voice track's head follows the 14-byte header chunk and the first track's 8-byte head
    // and 62 bytes; its length must read 00 00 01 00, which is 256.
    EXPECT_EQ(hex(f.substr(14 + 8 + 62, 8)), "4D 54 72 6B 00 00 01 00");

    // 160 lines of 54 quarters: 69,131 bytes.
    SetUp();
    settings()[S::lastLineIndex] = 159;
    ASSERT_TRUE(grid().resizeLines(200));
    for (int line = 0; line < 160; ++line)
        for (int c = 3; c <= 56; ++c)
            num(c, 1 + c % 7, 12, line);
    f = file();
    const auto c = chunks(f);
    // One voice: the header, the first track and one voice track.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[2].size(), 8u + 160 * 54 * 8 + 3);

    const std::string path = test::homePath() + "/long.mid";
    ASSERT_TRUE(writeFileAtomically(path, f));
    const std::string csv = test::MidiCsv(path);
    // midicsv reads the file back to show the four-byte length is read correctly.
    EXPECT_EQ(test::NotesOfCsv(csv).size(), 160u * 54) << csv.substr(0, 200);
}

TEST_F(MidiExportTest, TheExportChangesNothingAndAStalePlayAbortDoesNotCutItShort)
{
    // A volta skipped on the second pass, behind a repeat.
    bar(3, 0, Sym::RepeatStart);
    num(4, 1);
    put(5, Row::VoltaText, 0, Sym::VoltaStart).文本串 = "1";
    num(5, 2);
    bar(6, 0, Sym::RepeatEnd);
    put(7, Row::VoltaText, 0, Sym::VoltaEnd);
    num(8, 3);
    SectionRecord& r = tables().sections[3];
    r.inUse() = 1;
    r.beatsPerBar() = 4;
    r.beatUnit() = 4;
    r.tempo() = 60;
    for (int i = 0; i < 21; ++i) {
        r.beatVelocity(i) = 120;
        r.v[static_cast<std::size_t>(90 + i)] = 120;
    }
    bar(9, 0, Sym::BarLine, 3);
    num(10, 4);
    const std::string first = file();
    // Kept to show that the export leaves the settings, the tempo among them, as they were.
    const SettingsArray before = settings();
    // With a play abort pending, the export must still build the whole file, byte for byte the
    // same.
    settings()[S::playAbort] = 1;
    EXPECT_EQ(file(), first);
    settings()[S::playAbort] = 0;
    EXPECT_EQ(settings()[S::tempo], before[S::tempo]);
    // 1, 2, (back) 1, (volta skipped) 3, section, 4.
    const auto notes = test::NotesOfCsv([&] {
        const std::string path = test::homePath() + "/volta.mid";
        EXPECT_TRUE(writeFileAtomically(path, first));
        return test::MidiCsv(path);
    }());
    std::vector<int> keys;
    for (const auto& n : notes)
        keys.push_back(n.key);
    // Keys 60, 62, 64 and 65 for the degrees 1 to 4 as heard.
    EXPECT_EQ(keys, (std::vector<int>{60, 62, 60, 64, 65}));
}

TEST(MidiBytesTest, VariableLengthQuantitiesAndChunkLengths)
{
    struct Case {
        double ticks;
        const char* bytes;
    };
    // Ticks are rounded to a whole number (127.5 gives 128 = 81 00, 255.6 gives 256 = 82 00).
    // Negatives give 0, and huge counts stop at FF FF FF 7F, the largest four-byte quantity.
    for (const Case& c : {Case{0, "00"}, Case{127.3, "7F"}, Case{127.5, "81 00"}, Case{168, "81 28"},
                          Case{255.6, "82 00"}, Case{16383, "FF 7F"}, Case{16384, "81 80 00"},
                          Case{2097152, "81 80 80 00"}, Case{-5, "00"}, Case{1e12, "FF FF FF 7F"}}) {
        MidiBytes b;
        b.varLength(MidiDeltaTicks(c.ticks));
        EXPECT_EQ(hex(b.data()), c.bytes) << c.ticks;
    }
    MidiBytes b;
    const std::size_t at = b.beginChunk("MTrk");
    b.bytes(std::string(70000, 'x'));
    // endChunk writes the data length into the head that beginChunk started: 70000 = 0x011170.
    b.endChunk(at);
    EXPECT_EQ(hex(b.data().substr(0, 8)), "4D 54 72 6B 00 01 11 70");
}

// The fixtures read back by midicsv: per voice track, the note-ons and
// note-offs the compiled notes give when the walk unrolls the repeats.
std::vector<test::ReadNote> expectedNotes(const CompiledScore& score)
{
    PlayWalkFrame frame = PlayWalkFrameFromScore(score, "1");
    // The export's walk, with voltaColumnActsOnMark set; MidiExportWalk and
    // AVoltaColumnStillTakesItsRepeatEnd compare it with playback's walk.
    frame.voltaColumnActsOnMark = true;
    const PlayWalk walk = WalkScore(score, frame);
    SettingsArray s = settings();
    DrumMap drums = tables().drumMap;
    // The voice settings are loaded into copies, so the fixture's settings and drum map stay
    // unchanged.
    LoadVoiceSettings(s, drums, true, true);
    std::vector<test::ReadNote> out;
    for (int v = 1; v <= score.voices; ++v) {
        std::vector<PlayStep> steps;
        for (const PlayStep& st : walk.steps)
            if (st.voice == v)
                steps.push_back(st);
        // One voice's steps in that voice's own order; they time the expected notes one after
        // another from tick 0.
        std::sort(steps.begin(), steps.end(),
                  [](const PlayStep& a, const PlayStep& b) { return a.voiceStepIndex < b.voiceStepIndex; });
        const int channel = score.channels.channel[static_cast<std::size_t>(v)];
        const int style = static_cast<int>(s.whole(S::voiceStyle + v - 1));
        long t = 0;
        for (const PlayStep& st : steps) {
            // Bar-line columns write no notes, so skipping them adds no ticks.
            if (st.barColumn)
                continue;
            std::vector<const CompiledNote*> chord;
            for (const CompiledNote& n : score.notes)
                if (n.column == st.column && n.line == st.line && n.noteMs != 0)
                    chord.push_back(&n);
            if (chord.empty())
                continue;
            // Stable sort by row: the first note's value times the whole chord, as the chord case
            // of ColumnEvents expects.
            std::stable_sort(chord.begin(), chord.end(),
                             [](const CompiledNote* a, const CompiledNote* b) { return a->row < b->row; });
            const CompiledNote& f = *chord.front();
            const ScoreCell& cell = grid().get(f.column, f.row, f.line);
            double beats = NoteBeats(cell.增减时线);
            // A staff cell with 音符头 2 and 增减时线 3 is given the whole bar, beatsPerBar × 4 /
            // beatUnit beats: 3 × 4 / 4 = 3 beats, 288 ticks, as AWholeRestOnAStaffLineFillsTheBar
            // expects.
            if (f.staff && cell.音符头 == 2 && cell.增减时线 == 3)
                beats = s[S::beatsPerBar] * 4.0 / s[S::beatUnit];
            // 96 ticks a beat, scaled by noteMs / 1000: a quarter with noteMs 1000 gives 96 ticks.
            const double full = 96 * beats * f.noteMs / 1000;
            // Style 1 sounds the whole value; otherwise the sounding share is soundMs eighths,
            // held to 0–1: 7 gives 84 of 96 ticks, and 10 gives all 96.
            const double part = style == 1 ? 1.0 : std::clamp(f.soundMs / 8.0, 0.0, 1.0);
            // Sound and rest are each rounded on their own, and t moves on by their sum.
            const long sound = roundEven(full * part), rest = roundEven(full * (1 - part));
            const int program = static_cast<int>(s.whole(S::voiceProgram + v - 1));
            for (const CompiledNote* n : chord) {
                int key = n->key;
                // Numbered drum notes on channel 9: style 0 uses the program as the key; style 1
                // moves the key by program − 60, held to 0–127, so 59 + 38 − 60 = 37.
                if (!IsStaffLine(n->line) && channel == 9)
                    key = style == 0 ? program : std::clamp(key + program - 60, 0, 127);
                // Notes of velocity 0 are not expected among the notes read back, but they still
                // take up their time in t.
                if (n->velocity > 0)
                    out.push_back({v + 1, channel, key, n->velocity, t, style == 1 ? -1 : t + sound});
            }
            t += sound + rest;
        }
    }
    // Sorted as a whole so it can be compared with the sorted notes read back.
    std::sort(out.begin(), out.end());
    return out;
}

// `name`: the file's name; a built score (not a loaded one) first gets its
// score-start section from the settings.
void expectReadBackAsCompiled(const std::string& name, bool built = true)
{
    if (built)
        WriteStartSection();
    const CompiledScore score = CompileScoreForMidiFile();
    const std::string path = test::homePath() + "/" + name + ".mid";
    const MidiExportResult r = WriteMidiFile(path);
    ASSERT_TRUE(r.ok) << r.reason;
    const std::string csv = test::MidiCsv(path);
    ASSERT_EQ(csv.rfind("midicsv failed", 0), std::string::npos) << csv;
    std::vector<test::ReadNote> read = test::NotesOfCsv(csv);
    std::sort(read.begin(), read.end());
    const std::vector<test::ReadNote> expected = expectedNotes(score);
    // An empty expectation would let the equality below pass with no note checked.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(read, expected) << name;
    // One program change per voice track, on the voice's channel, with its program.
    for (const auto& rec : test::CsvRecords(csv))
        if (rec.size() >= 5 && rec[2] == "Program_c" && rec[1] == "0") {
            const int v = std::stoi(rec[0]) - 1;
            ASSERT_GE(v, 1);
            EXPECT_EQ(std::stoi(rec[3]), score.channels.channel[static_cast<std::size_t>(v)]) << name << " voice " << v;
            EXPECT_EQ(std::stoi(rec[4]), score.channels.program[static_cast<std::size_t>(v)]) << name << " voice " << v;
        }
}

TEST(MidiExportReadBack, FixtureScores)
{
    for (const char* name : {"print_little_star", "marks_piano_repeats", "marks_four_staff_curves",
                             "marks_staff_clefs"}) {
        SetOptionDefaults();
        ASSERT_TRUE(LoadScoreFile(test::dataPath(std::string(name) + ".mjp"))) << name;
        // false, so WriteStartSection is not called on a loaded score.
        expectReadBackAsCompiled(name, false);
        // To listen to and compare by ear and by measure: the file, and the
        // program's own playback of the score as timed events.
        WriteMidiFile(test::outputPath(std::string(name) + ".mid"));
        const CompiledScore play = CompileScoreForPlayback();
        std::ofstream(test::outputPath(std::string(name) + "_playback.txt"))
            << DumpPlayEvents(WalkScore(play, PlayWalkFrameFromScore(play, "1")));
    }
}

TEST_F(MidiExportTest, ReadBackOfDaCapoAlFineAndAMeasureRepeat)
{
    // Plays 1 2 3, then from the start 1 2 up to the Fine; the 4 after the D.C. is not heard.
    num(3, 1), num(5, 2);
    bar(7, 0, Sym::Fine);
    num(8, 3);
    bar(10, 0, Sym::DaCapo);
    num(11, 4);
    expectReadBackAsCompiled("dc_al_fine");
    SetUp();
    num(3, 1), num(5, 2);
    bar(7);
    num(8, 3), num(10, 4);
    bar(12);
    // The sign replays bar 2's 3 and 4 before the 5.
    put(13, Row::Main, 0, Sym::MeasureRepeat);
    bar(15);
    num(16, 5);
    expectReadBackAsCompiled("measure_repeat");
}

TEST_F(MidiExportTest, SixteenVoicesWithADrumVoiceKeepChannelNineForTheDrums)
{
    setVoices(16);
    settings()[S::lastLineIndex] = 15;
    for (int v = 0; v < 16; ++v) {
        settings().voiceProgram(v) = static_cast<float>(10 + v);
        num(3, 1 + v % 7, 12, v);
    }
    // Voice 3 is the drum voice, on program 38; voice v + 1 is on program 10 + v.
    settings().voicePercussion(2) = 1;
    settings().voiceProgram(2) = 38;
    expectReadBackAsCompiled("sixteen_voices");
    const auto c = chunks(file());
    ASSERT_EQ(c.size(), 18u);
    // Voice 3 on channel 9, voice 4 on 2, voice 10 on 8, voice 11 on 10.
    for (auto [voice, channel] : {std::pair{3, 9}, {4, 2}, {10, 8}, {11, 10}, {16, 15}}) {
        const std::string& t = c[static_cast<std::size_t>(voice + 1)];
        // t[0] is the first delta, t[1] the program change status byte and t[2] the program, 10 +
        // (voice − 1) = 9 + voice for the other voices.
        EXPECT_EQ(static_cast<unsigned char>(t[1]), 0xC0 + channel) << "voice " << voice;
        EXPECT_EQ(static_cast<unsigned char>(t[2]), voice == 3 ? 38 : 9 + voice) << "voice " << voice;
    }
}

// The export's walk reads the columns playback's walk reads, in the same
// order, but for a volta column that also holds a structure mark.
TEST(MidiExportWalk, VisitsTheColumnsPlaybackVisits)
{
    for (const char* name : {"print_little_star", "marks_piano_repeats", "marks_four_staff_curves",
                             "marks_staff_clefs"}) {
        SetOptionDefaults();
        ASSERT_TRUE(LoadScoreFile(test::dataPath(std::string(name) + ".mjp"))) << name;
        const CompiledScore score = CompileScoreForMidiFile();
        PlayWalkFrame frame = PlayWalkFrameFromScore(score, "1");
        const PlayWalk play = WalkScore(score, frame);
        frame.voltaColumnActsOnMark = true;
        const PlayWalk file = WalkScore(score, frame);
        // Scores where a volta starts on a column that also holds a structure mark are skipped,
        // since the two walks may differ there.
        bool voltaOnMark = false;
        for (const CompiledMark& m : score.marks)
            if (m.type == Sym::VoltaStart && score.markAt(m.column, Row::Structure, m.line))
                voltaOnMark = true;
        if (voltaOnMark)
            continue;
        // For the other scores the steps must match one for one in voice, column and line.
        ASSERT_EQ(play.steps.size(), file.steps.size()) << name;
        for (std::size_t i = 0; i < play.steps.size(); ++i) {
            EXPECT_EQ(play.steps[i].voice, file.steps[i].voice) << name << " step " << i;
            EXPECT_EQ(play.steps[i].column, file.steps[i].column) << name << " step " << i;
            EXPECT_EQ(play.steps[i].line, file.steps[i].line) << name << " step " << i;
        }
    }
}

TEST_F(MidiExportTest, AVoltaColumnStillTakesItsRepeatEnd)
{
    num(3, 1);
    // Column 5 holds both a volta start and a repeat end.
    put(5, Row::VoltaText, 0, Sym::VoltaStart);
    bar(5, 0, Sym::RepeatEnd);
    num(6, 2);
    WriteStartSection();
    const CompiledScore score = CompileScoreForMidiFile();
    auto columns = [&](bool exportRules) {
        PlayWalkFrame frame = PlayWalkFrameFromScore(score, "1");
        frame.voltaColumnActsOnMark = exportRules;
        std::vector<int> out;
        for (const PlayStep& s : WalkScore(score, frame).steps)
            if (!s.barColumn)
                out.push_back(s.column);
        return out;
    };
    // Playback's walk plays 3 then 6 with no repeat; the export's walk takes the repeat end at
    // column 5 and plays 3 twice.
    EXPECT_EQ(columns(false), (std::vector<int>{3, 6}));
    EXPECT_EQ(columns(true), (std::vector<int>{3, 3, 6}));
}

}  // namespace
}  // namespace sonorel
