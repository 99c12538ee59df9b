// MIDI-keyboard note entry: chords, held-time values, cursor moves, octave
// marks and dots, accidentals, growth, for staff and numbered voices.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "edit/bar_line_setup.h"
#include "edit/line_maps.h"
#include "midi_test_support.h"
#include "midiin/midi_keyboard_entry.h"
#include "played_keys_support.h"
#include "support/bar_times.h"
#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/layout_coordinates.h"
#include "model/live_entry_state.h"
#include "model/new_score.h"
#include "model/process_state.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/staff_places.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

class MidiEntryTest : public ::testing::Test {
protected:
    void start(int notationKind, int tempo = 60)
    {
        test::startImportModel(notationKind);
        SettingsArray& s = settings();
        s[S::tempo] = static_cast<float>(tempo);
        s[S::autoGrouping] = 1;
        s[S::firstVisibleLine] = 0;
        BuildLineMaps();
        midiEntryHooks().redraw = [this](long c) { redraws.push_back(c); };
        midiEntryHooks().status = [this](const std::string& t) { statusTexts.push_back(t); };
        viewHooks().setVerticalScroll = [this](int v, int m) { scrolls.push_back({v, m}); };
    }
    void begin()
    {
        BeginMidiInput();
        redraws.clear();
    }
    static void press(std::int64_t t, int note) { MidiNoteEvent(t, note, 100, 1); }
    static void release(std::int64_t t, int note) { MidiNoteEvent(t, note, 0, -1); }
    static int col() { return liveEntryState().LiveCursor[0]; }
    // A key held one second at `t`, then three seconds on: the column the
    // note was written at.
    static int playAt(std::int64_t& t, int note)
    {
        const int at = col();
        press(t, note);
        release(t + 1000, note);
        t += 3000;
        return at;
    }
    static int startCol() { return grid().firstNoteColumn() + 1; }
    static const ScoreCell& cell(int c, int r, int l = 0) { return grid().get(c, r, l); }
    static int counter(int c, int l = 0) { return grid().get(c, Row::Counter, l).符号类别; }

    std::vector<long> redraws;
    std::vector<std::string> statusTexts;
    std::vector<std::pair<int, int>> scrolls;
};

TEST(MidiEntryValues, HeldTimeClassesAtTheirEdges)
{
    struct Case {
        double k;
        std::int64_t held;
        int cls;
    };
    const Case cases[] = {
        {1, 9, 0},     {1, 10, 32},   {1, 135, 32},  {1, 136, 16},   {1, 300, 16},  {1, 301, 8},
        {1, 600, 8},   {1, 601, 4},   {1, 1250, 4},  {1, 1251, 2},   {1, 2300, 2},  {1, 2301, 3},
        {1, 3300, 3},  {1, 3301, 1},  {1, -5, 1},    {0.5, 4, 0},    {0.5, 5, 32},  {0.5, 68, 16},
        {0.5, 150, 16}, {0.5, 151, 8}, {0.5, 625, 4}, {0.5, 626, 2},  {0.5, 1651, 1}, {0, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeldTimeClass(c.held, c.k), c.cls) << "k " << c.k << " held " << c.held;
    const int classes[] = {32, 16, 8, 4, 2, 3, 1, 0};
    const int codes[] = {96, 48, 24, 12, 6, 4, 3, 12};
    const int wide[] = {1, 1, 2, 4, 8, 12, 16, 0};
    const int dense[] = {1, 1, 1, 2, 4, 6, 8, 0};  // half the distance, at least one column
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(DurationCodeOfClass(classes[i]), codes[i]);
        EXPECT_EQ(CursorAdvance(classes[i], 0), wide[i]);
        EXPECT_EQ(CursorAdvance(classes[i], 1), dense[i]);
    }
}

// ---- numbered entry ----

TEST_F(MidiEntryTest, NumberedDegreesAndOctaveDotsInC)
{
    start(1);
    begin();
    EXPECT_EQ(settings().whole(S::transcriptionKey), 2);
    EXPECT_DOUBLE_EQ(midiEntryState().EntryBeatSeconds, 1.0);
    struct Case {
        int note, degree, dot;
    };
    const Case cases[] = {{60, 1, 0}, {72, 1, Sym::OctaveUp1}, {59, 64, Sym::OctaveDown1},
                          {84, 1, Sym::OctaveUp2}, {36, 1, Sym::OctaveDown2}};
    std::int64_t t = 1000;
    for (const Case& c : cases) {
        const int at = playAt(t, c.note);
        EXPECT_EQ(cell(at, 23).符号类别, Sym::JianpuNote) << c.note;
        EXPECT_EQ(cell(at, 23).音符头, c.degree) << c.note;
        EXPECT_EQ(cell(at, 22).符号类别, c.dot) << c.note;
        EXPECT_EQ(cell(at, 23).增减时线, 12) << c.note;
        EXPECT_EQ(counter(at), 1) << c.note;
        EXPECT_EQ(col(), at + 4) << c.note;
    }
}

TEST_F(MidiEntryTest, NumberedEntryInGUsesTheKeyInForce)
{
    start(1);
    SetNumberedKeyCell(grid().firstColumn(), Row::KeyCell, 0, 9);  // 1=G
    begin();
    EXPECT_EQ(settings().whole(S::transcriptionKey), 9);
    const int at = col();
    press(0, 66);
    release(1000, 66);
    EXPECT_EQ(cell(at, 23).音符头, 64);
    EXPECT_EQ(cell(at, 22).符号类别, Sym::OctaveDown1);
    const int at2 = col();
    press(5000, 61);
    release(6000, 61);
    EXPECT_EQ(cell(at2, 23).音符头, 16);
    EXPECT_EQ(cell(at2, 23).升降记号, Accidental::Flat);
}

// A key outside the key is written as the flat of the degree above, and a
// note's own flat holds for its degree and octave in the bar: a later key of
// that degree is written with a natural, so that the bar sounds as played.
TEST_F(MidiEntryTest, NumberedNaturalAfterAFlatOfTheSameDegreeInTheBar)
{
    start(1);
    begin();
    struct Case {
        int note, degree, accidental;
    };
    const Case cases[] = {{68, 32, Accidental::Flat}, {69, 32, Accidental::Natural}, {67, 16, 0},
                          {68, 32, Accidental::Flat}, {81, 32, 0}};
    std::int64_t t = 1000;
    for (const Case& c : cases) {
        const int at = playAt(t, c.note);
        EXPECT_EQ(cell(at, 23).音符头, c.degree) << c.note;
        EXPECT_EQ(cell(at, 23).升降记号, c.accidental) << c.note;
    }
}

TEST_F(MidiEntryTest, NumberedChordIsStackedSortedAndAdvancesOnce)
{
    for (int spacing : {0, 1}) {
        start(1);
        settings()[S::inputSpacingMode] = static_cast<float>(spacing);
        begin();
        const int at = col();
        press(100, 64);
        press(150, 60);
        press(200, 67);
        // Provisional notes go straight onto rows 23, 17, 11 as quarters.
        EXPECT_EQ(cell(at, 23).音符头, 4);
        EXPECT_EQ(cell(at, 17).音符头, 1);
        EXPECT_EQ(cell(at, 11).音符头, 16);
        EXPECT_EQ(col(), at);
        release(1050, 60);
        release(1080, 64);
        release(1100, 67);
        // Sorted with the highest on top; one quarter chord.
        EXPECT_EQ(cell(at, 11).音符头, 16);
        EXPECT_EQ(cell(at, 17).音符头, 4);
        EXPECT_EQ(cell(at, 23).音符头, 1);
        for (int r : {11, 17, 23})
            EXPECT_EQ(cell(at, r).增减时线, 12);
        EXPECT_EQ(counter(at), 3);
        EXPECT_EQ(col(), at + (spacing ? 2 : 4));
        EXPECT_EQ(redraws.back(), 0) << "a chord is redrawn whole";
    }
}

// The sort of a chord moves each note with its own flat: the key outside
// the key pressed first sounds as itself, not as a flat on its neighbour.
TEST_F(MidiEntryTest, NumberedChordKeepsEachNotesOwnFlat)
{
    struct Case {
        const char* what;
        int keyCode;
        std::vector<int> pressed;
    };
    const Case cases[] = {
        {"C: G sharp before C", 2, {68, 60}},
        {"F: F sharp before D", 7, {66, 62}},
        {"C: E flat, then G and C below", 2, {75, 67, 60}},
        {"C: C, then B flat and D sharp above", 2, {60, 70, 75}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(1);
        SetNumberedKeyCell(grid().firstColumn(), Row::KeyCell, 0, c.keyCode);
        begin();
        std::int64_t t = 100;
        for (int key : c.pressed)
            press(t += 10, key);
        for (int key : c.pressed)
            release(1100, key);
        std::vector<int> sounding = c.pressed;
        std::sort(sounding.begin(), sounding.end());
        EXPECT_EQ(test::PlayedColumns(), std::vector<std::vector<int>>{sounding});
    }
}

TEST_F(MidiEntryTest, NumberedShortKeyStaysAQuarterAndTheCursorStays)
{
    start(1);
    begin();
    const int at = col();
    press(0, 62);
    release(5, 62);
    EXPECT_EQ(cell(at, 23).音符头, 2);
    EXPECT_EQ(cell(at, 23).增减时线, 12);
    EXPECT_EQ(col(), at);
    EXPECT_EQ(redraws.back(), at) << "a one-note write redraws its band";
}

TEST_F(MidiEntryTest, NumberedKeyOutsideThePitchTableWritesNothing)
{
    start(1);
    begin();
    const int at = col();
    press(0, 10);
    release(1000, 10);
    EXPECT_EQ(cell(at, 23).符号类别, 0);
    EXPECT_EQ(cell(at, 23).升降记号, 0);
    EXPECT_EQ(counter(at), 0);
}

TEST_F(MidiEntryTest, NumberedReplacingAnotherDegreeRedrawsWholeWithoutCheck)
{
    start(1);
    begin();
    const int at = col();
    press(0, 60);
    release(1000, 60);
    liveEntryState().LiveCursor[0] = at;
    redraws.clear();
    press(5000, 62);
    EXPECT_EQ(cell(at, 23).音符头, 2);
    EXPECT_EQ(redraws.back(), 0);
    EXPECT_EQ(counter(at), 1);
}

TEST_F(MidiEntryTest, NumberedColumnMarkMovesTheNoteOneColumn)
{
    start(1);
    begin();
    const int at = col();
    grid()(at, Row::Structure, 0).符号类别 = Sym::BarLine;
    press(0, 60);
    release(1000, 60);
    EXPECT_EQ(cell(at, 23).符号类别, 0);
    EXPECT_EQ(cell(at + 1, 23).音符头, 1);
    EXPECT_EQ(col(), at + 1 + 4);
}

TEST_F(MidiEntryTest, SixthKeyHeldIsIgnoredAndAnEleventhPressReusesTheTenthEntry)
{
    start(1);
    begin();
    for (int i = 0; i < 6; ++i)
        press(i, 60 + 2 * i);
    EXPECT_EQ(midiEntryState().jianpu.ChordHeld, 5);
    EXPECT_EQ(midiEntryState().jianpu.ChordCount, 5);
    // Release one key and press another within the window until past ten entries.
    std::vector<int> held = {60, 62, 64, 65, 67};
    for (int i = 0; i < 8; ++i) {
        release(10 + i, held[static_cast<std::size_t>(i)]);
        press(10 + i, 70 + i);
        held.push_back(70 + i);
    }
    EXPECT_EQ(midiEntryState().jianpu.ChordCount, 10);
    EXPECT_EQ(midiEntryState().jianpu.ChordNotes[10], 77);
    EXPECT_EQ(midiEntryState().jianpu.ChordHeld, 5);
}

TEST_F(MidiEntryTest, EntryPastTheLastLineGrowsTheScoreAndScrolls)
{
    start(1);
    begin();
    SettingsArray& s = settings();
    const long long last = s.whole(S::lastLineIndex);
    liveEntryState().LiveLine = static_cast<int>(last + 1);
    press(0, 60);
    EXPECT_EQ(s.whole(S::lastLineIndex), last + 16);
    EXPECT_EQ(s.whole(S::firstVisibleLine), last + 1);
    ASSERT_FALSE(scrolls.empty());
    EXPECT_EQ(scrolls.back().first, last + 1);
    EXPECT_EQ(cell(col(), 23, static_cast<int>(last + 1)).音符头, 1);
}

// A new score of 16 lines with its bar lines, twelve quarters played on each
// line of a voice up to one past the last line: the score grows by 16 lines
// with the bar lines of the current spacing, the scroll bar reaches its
// end, and every note is in the saved file. A hidden line puts the cursor's
// display position one before its grid line.
TEST_F(MidiEntryTest, NotesPlayedPastTheLastLineAreKept)
{
    struct Case {
        const char* name;
        int voices, voice, hiddenLine;
    };
    for (const Case c : {Case{"one voice", 1, 0, -1}, Case{"second of two voices", 2, 1, -1},
                         Case{"a hidden line", 1, 0, 3}}) {
        SCOPED_TRACE(c.name);
        resetProcessState();
        scrolls.clear();
        start(1);
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = static_cast<float>(c.voices);
        if (c.hiddenLine >= 0)
            tables().lines[c.hiddenLine].hidden = 1;
        BuildLineMaps();
        AddBarLines();
        ASSERT_EQ(s.whole(S::lastLineIndex), 15);
        begin();
        liveEntryState().LiveLine = static_cast<int>(tables().lineMap2[c.voice]);
        int lines = (15 - c.voice) / c.voices + 2;
        if (c.hiddenLine >= 0)
            --lines;
        std::vector<int> played;
        std::int64_t t = 1000;
        for (int line = 0; line < lines; ++line)
            for (int k = 0; k < 12; ++k) {
                static constexpr int keys[] = {60, 62, 64, 65, 67, 69, 71};
                playAt(t, keys[k % 7]);
                played.push_back(1 << (k % 7));
            }
        auto degrees = [&c] {
            std::vector<int> found;
            const ScoreGrid& g = grid();
            for (int line = c.voice; line <= settings().whole(S::lastLineIndex); line += c.voices)
                for (int column = g.firstNoteColumn(); column <= g.lastColumn() - 1; ++column)
                    if (g.get(column, Row::Main, line).符号类别 == Sym::JianpuNote)
                        found.push_back(g.get(column, Row::Main, line).音符头);
            return found;
        };
        EXPECT_EQ(s.whole(S::lastLineIndex), 31);
        ASSERT_FALSE(scrolls.empty());
        int maximum = -1;
        for (const auto& [value, m] : scrolls)
            if (m >= 0)
                maximum = m;
        EXPECT_EQ(maximum, 32) << "the scroll bar's end, one past the last line";
        EXPECT_EQ(degrees(), played);
        const std::vector<double> bars(static_cast<std::size_t>(3 * lines), 4.0);
        EXPECT_EQ(test::BarBeatsOfVoice(c.voice), bars) << "three bars of 4/4 on every line, the new ones too";

        const std::string saved = WriteScoreBytes();
        ResetScoreDefaults();
        ASSERT_TRUE(ReadScoreBytes(saved));
        EXPECT_EQ(degrees(), played) << "read back from the saved file";
    }
}

// A staff score in D major grows as a key is played past its last line: each
// line it adds holds the clef and key signature of its voice's lines before
// it before the note is written, so the F sharp stands on the F row with
// no accidental of its own.
TEST_F(MidiEntryTest, StaffLinesPlayedIntoTakeTheClefAndKeyOfTheVoice)
{
    struct Case {
        const char* name;
        int voices, voice, key;
    };
    for (const Case c : {Case{"one voice", 1, 0, 66}, Case{"second of two voices, in a bass clef", 2, 1, 42}}) {
        SCOPED_TRACE(c.name);
        resetProcessState();
        start(2);
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = static_cast<float>(c.voices);
        SetVoiceKinds(2);
        tables().voiceClefs[1] = ClefCode::Bass;
        BuildLineMaps();
        SetKeyCellsForStaffLines(2);
        ASSERT_EQ(s.whole(S::lastLineIndex), 15);
        begin();
        const int line = 16 + c.voice;
        liveEntryState().LiveLine = line;
        const int at = col();
        std::int64_t t = 1000;
        playAt(t, c.key);
        ASSERT_EQ(s.whole(S::lastLineIndex), 31);
        const ScoreGrid& g = grid();
        for (int l = 16; l <= 31; ++l) {
            const ScoreCell& key = g.get(g.firstColumn(), Row::KeyCell, l);
            EXPECT_EQ(key.符号类别, Sym::Key) << "line " << l;
            EXPECT_EQ(key.音符头, l % c.voices == 1 ? ClefCode::Bass : ClefCode::Treble) << "line " << l;
            EXPECT_EQ(key.升降记号, 2) << "line " << l;
        }
        const int clef = c.voice == 1 ? ClefCode::Bass : ClefCode::Treble;
        const int row = StaffNotePlaceOf(clef, 2, c.key)->row;
        EXPECT_EQ(cell(at, row, line).符号类别, Sym::StaffNote);
        EXPECT_EQ(cell(at, row, line).升降记号, 0) << "the key signature's sharp";
        EXPECT_EQ(test::PlayedColumns(c.voice + 1), std::vector<std::vector<int>>{{c.key}});
    }
}

// The view follows the cursor: a note that moves it on to the line below
// the view scrolls that line to the top, and so does a note played with the
// cursor below the view; each scroll is followed by a whole redraw, which
// draws the lines now shown.
TEST_F(MidiEntryTest, TheViewFollowsTheCursorAndIsDrawnAfterEachScroll)
{
    start(1);
    begin();
    std::vector<std::string> log;
    midiEntryHooks().redraw = [&log](long c) { log.push_back("redraw " + std::to_string(c)); };
    viewHooks().setVerticalScroll = [&log](int v, int) { log.push_back("scroll " + std::to_string(v)); };
    SettingsArray& s = settings();
    const int shown = static_cast<int>(CurrentLineCount());
    auto redrawnAfterScroll = [&log](int to) {
        const auto at = std::find(log.begin(), log.end(), "scroll " + std::to_string(to));
        return at != log.end() && std::find(at, log.end(), "redraw 0") != log.end();
    };

    // A note at the end of the last line shown: the cursor goes on to the next line.
    LiveEntryState& e = liveEntryState();
    e.LiveLine = shown - 1;
    e.LiveCursor[0] = grid().lastColumn() - 1;
    press(0, 60);
    release(1000, 60);
    EXPECT_EQ(e.LiveLine, shown);
    EXPECT_EQ(s.whole(S::firstVisibleLine), shown) << "the cursor's line on screen";
    EXPECT_TRUE(redrawnAfterScroll(shown));

    // A note with the cursor moved below the view.
    log.clear();
    e.LiveLine = 2 * shown + 1;
    press(4000, 62);
    EXPECT_EQ(s.whole(S::firstVisibleLine), 2 * shown + 1);
    EXPECT_TRUE(redrawnAfterScroll(2 * shown + 1));
    release(5000, 62);
}

TEST_F(MidiEntryTest, EntryStopsAtTheGridsBoundAndSaysSo)
{
    start(1);
    begin();
    settings()[S::lastLineIndex] = ScoreGrid::maxUpperLine - 20;
    liveEntryState().LiveLine = ScoreGrid::maxUpperLine - 10;
    press(0, 60);
    release(1000, 60);
    ASSERT_FALSE(statusTexts.empty());
    EXPECT_EQ(statusTexts.back(), MsgEntryAtLastLine);
    EXPECT_TRUE(midiEntryState().stopped);
}

TEST_F(MidiEntryTest, CursorWrapsToTheNextLineOfTheVoice)
{
    start(1);
    begin();
    liveEntryState().LiveCursor[0] = grid().lastColumn() - 1;
    press(0, 60);
    release(1000, 60);
    EXPECT_EQ(liveEntryState().LiveLine, 1);
    EXPECT_EQ(col(), startCol());
}

// Keys played across line ends in a new score with its automatic bar lines,
// numbered and staff: each note lands in a column the score draws
// (LastColumn lies past the line's end: nothing there is drawn or printed),
// in the order played; after the first note of a new line the cursor stands
// one beat after it.
TEST_F(MidiEntryTest, NoNoteIsLostAtALineBreak)
{
    struct Case {
        int notationKind, voices;
    };
    for (const Case c : {Case{1, 1}, Case{1, 2}, Case{2, 1}}) {
        SCOPED_TRACE("kind " + std::to_string(c.notationKind) + ", " + std::to_string(c.voices) + " voices");
        start(c.notationKind);
        settings()[S::voicesPerSystem] = static_cast<float>(c.voices);
        BuildLineMaps();
        AddBarLines();
        begin();
        static constexpr int keys[] = {60, 62, 64, 65, 67, 69, 71};
        std::vector<std::pair<int, int>> cursorAfter;  // (display position, column) after each key
        std::int64_t t = 1000;
        for (int round = 0; round < 4; ++round)
            for (const int key : keys) {
                playAt(t, key);
                cursorAfter.emplace_back(liveEntryState().LiveLine, col());
            }
        // The notes of voice 0 in order: a numbered note by its degree, a
        // staff note by its row.
        struct Note {
            int value, line, column;
        };
        std::vector<Note> notes;
        std::vector<int> values;
        const ScoreGrid& g = grid();
        for (int line = 0; line <= settings().whole(S::lastLineIndex); line += c.voices)
            for (int column = g.firstNoteColumn(); column <= g.lastColumn() - 1; ++column)
                for (int row = Row::ElementFirst; row <= Row::ElementLast; ++row) {
                    const ScoreCell& n = cell(column, row, line);
                    if (n.符号类别 == Sym::JianpuNote || n.符号类别 == Sym::StaffNote) {
                        notes.push_back({n.符号类别 == Sym::JianpuNote ? n.音符头 : row, line, column});
                        values.push_back(notes.back().value);
                    }
                }
        ASSERT_EQ(notes.size(), 28U);
        std::vector<int> round(values.begin(), values.begin() + 7);
        if (c.notationKind == 1) {
            EXPECT_EQ(round, (std::vector<int>{1, 2, 4, 8, 16, 32, 64}));
        }
        for (std::size_t i = 7; i < values.size(); ++i)
            EXPECT_EQ(values[i], round[i % 7]) << "note " << i;
        int breaks = 0;
        for (std::size_t i = 1; i < notes.size(); ++i) {
            if (notes[i].line == notes[i - 1].line)
                continue;
            ++breaks;
            EXPECT_EQ(notes[i].column, startCol()) << "note " << i;
            EXPECT_EQ(cursorAfter[i],
                      std::make_pair(static_cast<int>(tables().lineMap2[notes[i].line]), startCol() + 4))
                << "note " << i;
        }
        EXPECT_EQ(breaks, 2);
    }
}

// Melodies played into a new score of one metre, numbered and staff: every
// bar of every line holds exactly one bar of the metre. Each value is a key
// held as long as its class asks (at 60 beats a minute): e an eighth, q a
// quarter, h a half, d three beats; "|" only shows the bars.
TEST_F(MidiEntryTest, EachPlayedBarHoldsItsMetre)
{
    struct Case {
        int notationKind, beats, unit;
        const char* bars;
    };
    const Case cases[] = {
        {1, 4, 4, "qqqq|qqqq|qqqq|qqqq|qqqq|qqqq|qqqq|qqqq|qqqq"},
        {1, 3, 4, "qqq|qqq|qqq|qqq|qqq|qqq|qqq|qqq|qqq|qqq|qqq|qqq"},
        {1, 2, 4, "qq|qq|qq|qq|qq|qq|qq|qq|qq|qq|qq|qq|qq|qq|qq|qq|qq|qq"},
        {1, 4, 4, "eeeeeeee|eeqh|dq|qeeeeq|hh|eeqqq|dq"},
        {1, 3, 4, "eeeeee|eeqq|hq|d|qqee|qh|qeeq|eeeeee|eeeeee"},
        {1, 2, 4, "eeee|eeq|h|qee|qq|eqe|eeee|qee|eeq|h|qq|eeee|qee"},
        {2, 4, 4, "eeeeeeee|eeqh|dq|qeeeeq|hh|eeqqq|dq"},
        {2, 3, 4, "eeeeee|eeqq|hq|d|qqee|qh|qeeq|eeeeee|eeeeee"},
        {2, 2, 4, "eeee|eeq|h|qee|qq|eqe|eeee|qee|eeq|h|qq|eeee|qee"},
    };
    for (const Case& c : cases) {
        resetProcessState();
        SCOPED_TRACE(std::string(c.notationKind == 1 ? "numbered " : "staff ") + std::to_string(c.beats) + "/" +
                     std::to_string(c.unit) + " " + c.bars);
        start(c.notationKind);
        settings()[S::beatsPerBar] = static_cast<float>(c.beats);
        settings()[S::beatUnit] = static_cast<float>(c.unit);
        AddBarLines();
        begin();
        std::int64_t t = 1000;
        int bars = 0;
        for (const char* v = c.bars; *v; ++v) {
            if (*v == '|') {
                ++bars;
                continue;
            }
            const std::int64_t held = *v == 'e' ? 450 : *v == 'h' ? 1800 : *v == 'd' ? 2800 : 1000;
            press(t, 60);
            release(t + held, 60);
            t += held + 1000;
        }
        ++bars;
        const double metre = 4.0 * c.beats / c.unit;
        EXPECT_EQ(test::BarBeatsOfVoice(0), std::vector<double>(static_cast<std::size_t>(bars), metre));
    }
}

// ---- staff entry ----

TEST_F(MidiEntryTest, StaffChordOfThreeKeysHeldOneBeat)
{
    for (int spacing : {0, 1}) {
        start(2);
        settings()[S::inputSpacingMode] = static_cast<float>(spacing);
        begin();
        const int at = col();
        press(1000, 60);
        press(1050, 64);
        press(1100, 67);
        EXPECT_EQ(col(), at);
        release(2000, 60);
        release(2000, 64);
        release(2000, 67);
        int notes = 0;
        for (int r = -1; r <= 44; ++r)
            if (cell(at, r).符号类别 == Sym::StaffNote) {
                ++notes;
                EXPECT_EQ(cell(at, r).增减时线, 12);
                EXPECT_EQ(cell(at, r).音符头, 1);
            }
        EXPECT_EQ(notes, 3);
        EXPECT_EQ(col(), at + (spacing ? 2 : 4));
    }
}

TEST_F(MidiEntryTest, StaffKeyAfterTheWindowStartsANewChordAndTimesTheFirst)
{
    start(2);
    begin();
    const int at = col();
    press(0, 60);
    press(200, 62);  // still holding 60
    int row60 = -100;
    for (int r = -1; r <= 44; ++r)
        if (cell(at, r).符号类别 == Sym::StaffNote)
            row60 = r;
    ASSERT_NE(row60, -100);
    EXPECT_EQ(cell(at, row60).增减时线, 48) << "200 ms at k = 1 is a sixteenth";
    EXPECT_EQ(col(), at + 1);
}

TEST_F(MidiEntryTest, StaffHeldTimesGiveTheirValues)
{
    struct Case {
        std::int64_t held;
        int code, advance;
    };
    const Case cases[] = {{5, 12, 0}, {100, 96, 1}, {1000, 12, 4}, {2000, 6, 8}, {3000, 4, 12}, {4000, 3, 16}};
    for (const Case& c : cases) {
        start(2);
        begin();
        const int at = col();
        press(0, 71);
        release(c.held, 71);
        int code = -1;
        for (int r = -1; r <= 44; ++r)
            if (cell(at, r).符号类别 == Sym::StaffNote)
                code = cell(at, r).增减时线;
        EXPECT_EQ(code, c.code) << c.held;
        EXPECT_EQ(col(), at + c.advance) << c.held;
    }
}

TEST_F(MidiEntryTest, StaffStepEntryUsesTheChosenValue)
{
    struct Case {
        int value, code;
    };
    for (const Case c : {Case{16, 48}, Case{5, 12}, Case{2, 6}}) {
        start(2);
        begin();
        settings()[S::midiKeyboardInput] = 1;
        liveEntryState().StepInputMode = 1;
        liveEntryState().StepInputValue = c.value;
        const int at = col();
        press(0, 72);
        release(3000, 72);
        int code = -1;
        for (int r = -1; r <= 44; ++r)
            if (cell(at, r).符号类别 == Sym::StaffNote)
                code = cell(at, r).增减时线;
        EXPECT_EQ(code, c.code) << c.value;
    }
}

TEST_F(MidiEntryTest, StaffNotesOffTheStaffMoveAnOctaveWithAMark)
{
    start(2);
    begin();
    int at = col();
    press(0, 120);  // above the treble staff's rows
    release(1000, 120);
    int row = -100;
    for (int r = -1; r <= 44; ++r)
        if (cell(at, r).符号类别 == Sym::StaffNote)
            row = r;
    ASSERT_NE(row, -100);
    EXPECT_EQ(cell(at, row - 2).符号类别, Sym::NoteOctaveUp);
    at = col();
    press(5000, 30);  // below them
    release(6000, 30);
    row = -100;
    for (int r = -1; r <= 44; ++r)
        if (cell(at, r).符号类别 == Sym::StaffNote)
            row = r;
    ASSERT_NE(row, -100);
    EXPECT_EQ(cell(at, row - 2).符号类别, Sym::NoteOctaveDown);
}

TEST_F(MidiEntryTest, StaffNoteOffTheKeyIsTheUpperNeighbourWithAFlat)
{
    start(2);
    begin();
    const int at = col();
    press(0, 61);
    release(1000, 61);
    int flats = 0;
    for (int r = -1; r <= 44; ++r)
        if (cell(at, r).符号类别 == Sym::StaffNote && cell(at, r).升降记号 == Accidental::Flat)
            ++flats;
    EXPECT_EQ(flats, 1);
}

TEST_F(MidiEntryTest, StaffBarLineAtTheCursorMovesTheChordTwoColumns)
{
    start(2);
    begin();
    const int at = col();
    grid()(at, Row::Structure, 0).符号类别 = Sym::BarLine;
    press(0, 67);
    release(1000, 67);
    bool found = false;
    for (int r = -1; r <= 44; ++r)
        found = found || cell(at + 2, r).符号类别 == Sym::StaffNote;
    EXPECT_TRUE(found);
    EXPECT_EQ(col(), at + 2 + 4);
}

TEST_F(MidiEntryTest, StaffBeginTakesClefsOnlyFromClefSymbols)
{
    start(2);
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = 2;
    tables().voiceClefs[0] = 0;
    tables().voiceClefs[1] = 0;
    tables().voiceClefs[2] = 7;
    grid()(grid().firstColumn(), 20, 0).符号类别 = Sym::ClefBass;
    grid()(grid().firstColumn(), 20, 1).符号类别 = Sym::Sharp;  // a key sign, not a clef
    begin();
    EXPECT_EQ(tables().voiceClefs[0], 2);
    EXPECT_EQ(tables().voiceClefs[1], 0);
    EXPECT_EQ(tables().voiceClefs[2], 7) << "no voice past the last is touched";
}

// Every note sounds as the key played, in either notation: a note outside
// the key is written as a flat on the degree (numbered) or staff row above
// and holds to the bar's end, so a later note of that degree or row played
// without the flat gets a natural, also when the flat is entered after the
// cursor was moved back to an earlier column of the bar, and in the part of
// a bar that runs on into the voice's next line. In G a natural on the F
// row sounds as the key's F sharp.
TEST_F(MidiEntryTest, EveryNoteOfTheBarSoundsAsPlayed)
{
    struct Step {
        int key;
        int backTo = -1;  // first: the cursor goes back to the note written at that step
    };
    struct Case {
        const char* what;
        int kind;
        int sharps;      // staff key signature
        bool lineEnd;    // start two notes before the end of the first line
        std::vector<Step> steps;
        std::vector<int> played;  // in column order
    };
    const Case cases[] = {
        {"numbered, cursor moved back", 1, 0, false, {{60}, {71}, {70, 0}}, {70, 71}},
        {"numbered, bar past the line's end", 1, 0, true, {{60}, {70}, {71}}, {60, 70, 71}},
        {"staff, B flat B", 2, 0, false, {{70}, {71}}, {70, 71}},
        {"staff, C sharp D", 2, 0, false, {{61}, {62}}, {61, 62}},
        {"staff in G, F F sharp", 2, 1, false, {{65}, {66}}, {65, 66}},
        {"staff, a flat below the staff", 2, 0, false, {{58}, {60}, {59}}, {58, 60, 59}},
        // A staff note on another row joins the note there as a chord.
        {"staff, cursor moved back", 2, 0, false, {{60}, {71}, {70, 0}}, {60, 70, 71}},
        {"staff, bar past the line's end", 2, 0, true, {{60}, {70}, {71}}, {60, 70, 71}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.kind);
        if (c.sharps != 0)
            SetKeyCellsForStaffLines(c.sharps);
        begin();
        if (c.lineEnd)
            liveEntryState().LiveCursor[0] = grid().lastColumn() - 5;
        std::vector<std::pair<int, int>> written;  // column, line of each step
        std::int64_t t = 1000;
        for (const Step& s : c.steps) {
            if (s.backTo >= 0) {
                liveEntryState().LiveCursor[0] = written[static_cast<std::size_t>(s.backTo)].first;
                liveEntryState().LiveLine = written[static_cast<std::size_t>(s.backTo)].second;
            }
            written.push_back({col(), liveEntryState().LiveLine});
            if (s.backTo < 0) {
                playAt(t, s.key);
                continue;
            }
            press(t, s.key);
            EXPECT_EQ(redraws.back(), 0) << "the natural of a later column is drawn by a whole redraw";
            release(t + 1000, s.key);
            t += 3000;
        }
        if (c.lineEnd) {
            EXPECT_EQ(written.back().second, 1) << "the last note goes into the next line";
        }
        std::vector<int> played;
        for (const std::vector<int>& keys : test::PlayedColumns())
            played.insert(played.end(), keys.begin(), keys.end());
        EXPECT_EQ(played, c.played);
    }
}

// A note written into a bar changes what no other note of it sounds. A later
// note written without the flat the bar holds for it (as a hand writes it)
// keeps sounding flat when an earlier note of the bar is played again, as a
// single key or a chord, also past the line's end, and when a key joins it
// as a chord; a later note that the new note would make sound otherwise
// takes the accidental that keeps its sound.
TEST_F(MidiEntryTest, WritingANoteKeepsWhatTheOtherNotesOfTheBarSound)
{
    struct Step {
        std::vector<int> keys;  // pressed together
        int backTo = -1;        // first: the cursor goes back to the note written at that step
        int plain = -1;         // first: the note written at that step loses its own accidental
    };
    struct Case {
        const char* what;
        int kind;
        bool lineEnd;  // start two notes before the end of the first line
        std::vector<Step> steps;
        std::vector<std::vector<int>> played;  // in column order
        int sharps = 0;                        // of the staff's key signature
        bool placeTaken = false;               // a key of a chord is left out, and the status says so
    };
    const Case cases[] = {
        {"numbered, a plain 7 after a flat 7", 1, false, {{{60}}, {{70}}, {{70}}, {{60}, 0, 2}}, {{60}, {70}, {70}}},
        {"staff, a plain B after a B flat", 2, false, {{{60}}, {{70}}, {{70}}, {{60}, 0, 2}}, {{60}, {70}, {70}}},
        {"numbered, a chord played again", 1, false, {{{60}}, {{70}}, {{70}}, {{60, 64}, 0, 2}},
         {{60, 64}, {70}, {70}}},
        {"staff, a chord played again", 2, false, {{{60}}, {{70}}, {{70}}, {{60, 64}, 0, 2}},
         {{60, 64}, {70}, {70}}},
        {"numbered, bar past the line's end", 1, true, {{{60}}, {{70}}, {{70}}, {{60}, 0, 2}}, {{60}, {70}, {70}}},
        {"staff, bar past the line's end", 2, true, {{{60}}, {{70}}, {{70}}, {{60}, 0, 2}}, {{60}, {70}, {70}}},
        {"staff, a key joins the plain B", 2, false, {{{70}}, {{70}}, {{60}, 1, 1}}, {{70}, {60, 70}}},
        {"numbered, the flat played natural", 1, false, {{{70}}, {{70}}, {{71}, 0, 1}}, {{71}, {70}}},
        {"staff, the flat played natural", 2, false, {{{70}}, {{70}}, {{71}, 0, 1}}, {{71}, {70}}},
        // Under a key signature an accidental gives the letter its pitch: F
        // natural in D major takes a natural, and the F sharp after it in the
        // bar the key's sharp back.
        {"staff in D, F and F sharp", 2, false, {{{65}}, {{66}}, {{65}}, {{72}}, {{73}}},
         {{65}, {66}, {65}, {72}, {73}}, 2},
        {"staff in D, an F natural before an F sharp", 2, false, {{{66}}, {{66}}, {{65}, 0}},
         {{65}, {66}}, 2},
        {"staff in E flat, B, A and their flats", 2, false, {{{71}}, {{70}}, {{69}}, {{70}}, {{68}}},
         {{71}, {70}, {69}, {70}, {68}}, -3},
        // A chord's key outside the key beside the tone above it stands on
        // its own letter's row with the accidental that gives it its pitch,
        // in whichever order the keys come; a later note of that row in the
        // bar takes its own back. With that row taken one key is left out.
        {"staff, F sharp and G, then F", 2, false, {{{66, 67}}, {{65}}}, {{66, 67}, {65}}},
        {"staff, G and F sharp", 2, false, {{{67, 66}}}, {{66, 67}}},
        {"staff in E flat, B and C, then B flat", 2, false, {{{71, 72}}, {{70}}}, {{71, 72}, {70}}, -3},
        {"staff, F, F sharp and G", 2, false, {{{65, 66, 67}}}, {{65, 67}}, 0, true},
        {"staff, F, G and F sharp", 2, false, {{{65, 67, 66}}}, {{65, 66}}, 0, true},
        // A key with an octave sign needs the rows up to its sign: playback
        // gives a sign to the next note below it. A key left out for that
        // leaves no sign behind.
        {"staff, F sharp 8 and G 8", 2, false, {{{114, 115}}}, {{115}}, 0, true},
        {"staff, F 8 and G 8", 2, false, {{{113, 115}}}, {{115}}, 0, true},
        {"staff, F sharp 1 and G 2", 2, false, {{{30, 43}}}, {{43}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        statusTexts.clear();
        start(c.kind);
        if (c.sharps != 0)
            SetKeyCellsForStaffLines(c.sharps);
        begin();
        if (c.lineEnd)
            liveEntryState().LiveCursor[0] = grid().lastColumn() - 5;
        std::vector<std::pair<int, int>> written;  // column, line of each step
        std::int64_t t = 1000;
        for (const Step& s : c.steps) {
            if (s.plain >= 0) {
                const auto [column, line] = written[static_cast<std::size_t>(s.plain)];
                for (int r = -1; r <= 44; ++r)
                    if (cell(column, r, line).符号类别 == Sym::JianpuNote ||
                        cell(column, r, line).符号类别 == Sym::StaffNote)
                        grid()(column, r, line).升降记号 = 0;
            }
            if (s.backTo >= 0) {
                liveEntryState().LiveCursor[0] = written[static_cast<std::size_t>(s.backTo)].first;
                liveEntryState().LiveLine = written[static_cast<std::size_t>(s.backTo)].second;
            }
            written.push_back({col(), liveEntryState().LiveLine});
            for (std::size_t k = 0; k < s.keys.size(); ++k)
                press(t + static_cast<std::int64_t>(10 * k), s.keys[k]);
            for (const int key : s.keys)
                release(t + 1000, key);
            t += 3000;
        }
        if (c.lineEnd) {
            EXPECT_EQ(written[2].second, 1) << "the third note goes into the next line";
        }
        EXPECT_EQ(test::PlayedColumns(), c.played);
        EXPECT_EQ(std::count(statusTexts.begin(), statusTexts.end(), MsgChordPlaceTaken) != 0, c.placeTaken);
    }
}

}  // namespace
}  // namespace sonorel
