// Column shifts at a click: the insert and delete tools in all voices and in
// one voice, with bar lines standing still, whole-line inserts moving the
// line texts, and the score growing (or refusing) for what moves past its end.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "edit/block_edit.h"
#include "edit/column_shifts.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

// One note to plant: its column, its line, and the pitch written into the Main-row cell's yingl.
struct Note {
    int column, line, pitch;
};
// One bar line to plant. putBar writes it on the Structure row, so the Main-row scan in
// notesOnLines never sees it.
struct Bar {
    int column, line;
};

using Notes = std::map<std::pair<int, int>, int>;  // (line, column) -> pitch on row 23

// Writes a JianpuNote on the Main row with beam level 3 and crossStaff 99 as markers. It also adds
// one to that column's Counter-row count on the line. notesOnLines checks both markers on every
// note it finds, so a shift that carried only type and pitch would fail there.
void putNote(const Note& n)
{
    ScoreCell& c = grid().at(n.column, Row::Main, n.line);
    c.符号类别 = Sym::JianpuNote;
    c.yingl = static_cast<std::uint8_t>(n.pitch);
    c.beamLevel = 3;
    c.crossStaff = 99;
    // The Counter row holds a per-column count of occupied cells. It is bumped here and in putBar
    // so the planted score has the same counts as one built through the editor.
    grid().at(n.column, Row::Counter, n.line).符号类别 += 1;
}

void putBar(const Bar& b)
{
    grid().at(b.column, Row::Structure, b.line).符号类别 = Sym::BarLine;
    grid().at(b.column, Row::Counter, b.line).符号类别 += 1;
}

Notes notesOnLines(int lastLine)
{
    Notes out;
    const ScoreGrid& g = grid();
    for (int line = 0; line <= lastLine; ++line)
        for (int c = g.firstColumn(); c <= g.lastColumn(); ++c)
            if (const ScoreCell& cell = g.get(c, Row::Main, line); cell.符号类别 != 0) {
                out[{line, c}] = cell.yingl;
                EXPECT_EQ(cell.beamLevel, 3) << "moved notes keep their beam level";
                EXPECT_EQ(cell.crossStaff, 99) << "and their cross-staff mark";
            }
    return out;
}

// Builds the expected map with the same (line, column) key order as notesOnLines, so the two
// compare with one EXPECT_EQ.
Notes notes(std::initializer_list<Note> list)
{
    Notes out;
    for (const Note& n : list)
        out[{n.line, n.column}] = n.pitch;
    return out;
}

class ColumnShiftsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetScoreDefaults();
        settings()[S::voicesPerSystem] = 1;
        settings()[S::lastLineIndex] = 15;
        // The hook captures `this`. TearDown clears it so the lambda does not outlive the fixture.
        toolbarHooks().showStatus = [this](const std::string& t) { status = t; };
    }
    void TearDown() override { toolbarHooks().showStatus = nullptr; }
    std::string status;
};

TEST_F(ColumnShiftsTest, EdgeCases)
{
    using K = ColumnShiftKind;
    struct Case {
        const char* name;
        K kind;
        int count, scope, column;
        std::vector<Note> before;
        std::vector<Bar> bars;
        Notes after;
    };
    const std::vector<Case> cases = {
        {"insert all voices: the last column wraps to the next line", K::InsertAllVoices, 3, 0, 10,
         {{10, 0, 60}, {20, 0, 62}, {56, 0, 64}, {5, 0, 50}}, {},
         notes({{13, 0, 60}, {23, 0, 62}, {5, 1, 64}, {5, 0, 50}})},
        {"delete all voices: a later line closes up onto this one", K::DeleteAllVoices, 2, 0, 10,
         {{10, 0, 60}, {11, 0, 61}, {12, 0, 62}, {3, 1, 70}}, {},
         notes({{10, 0, 62}, {55, 0, 70}})},
        {"delete in one voice beyond the bar", K::DeleteInVoice, 2, 1, 10,
         {{10, 0, 60}, {11, 0, 61}, {12, 0, 62}, {20, 0, 63}}, {},
         notes({{10, 0, 62}, {18, 0, 63}})},
        {"delete within the bar stops at the bar line", K::DeleteInVoice, 2, 0, 10,
         {{10, 0, 60}, {11, 0, 61}, {12, 0, 62}, {13, 0, 63}, {15, 0, 65}}, {{14, 0}},
         notes({{10, 0, 62}, {11, 0, 63}, {15, 0, 65}})},
        {"delete beyond the bar: a cell never lands on the bar column", K::DeleteInVoice, 1, 1, 10,
         {{10, 0, 60}, {12, 0, 62}}, {{11, 0}},
         notes({{10, 0, 62}})},
        {"delete beyond the bar: two columns after a bar stay apart", K::DeleteInVoice, 2, 1, 9,
         {{9, 0, 59}, {10, 0, 60}, {12, 0, 62}, {13, 0, 63}}, {{11, 0}},
         notes({{9, 0, 62}, {10, 0, 63}})},
        {"insert within the bar drops what passes the bar", K::InsertInBar, 2, 0, 10,
         {{10, 0, 60}, {11, 0, 61}, {12, 0, 62}, {13, 0, 63}, {16, 0, 66}}, {{14, 0}},
         notes({{12, 0, 60}, {13, 0, 61}, {16, 0, 66}})},
        {"insert within the bar with no bar line after the cursor", K::InsertInBar, 2, 0, 10,
         {{10, 0, 60}, {11, 0, 61}}, {},
         notes({{10, 0, 60}, {11, 0, 61}})},
        {"insert across bars flows round the bar line", K::InsertAcrossBars, 2, 1, 10,
         {{10, 0, 60}, {11, 0, 61}, {12, 0, 62}, {13, 0, 63}, {16, 0, 66}}, {{14, 0}},
         notes({{12, 0, 60}, {13, 0, 61}, {15, 0, 62}, {16, 0, 63}, {18, 0, 66}})},
    };
    // Score and settings are reset per case because ShiftColumnsAt changes the grid, the line
    // count and other settings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetScoreDefaults();
        settings()[S::voicesPerSystem] = 1;
        settings()[S::lastLineIndex] = 15;
        for (const Note& n : c.before)
            putNote(n);
        for (const Bar& b : c.bars)
            putBar(b);
        // Settings are stored as floats, hence the casts.
        settings()[S::insertDeleteCount] = static_cast<float>(c.count);
        settings()[S::insertMode2Scope] = static_cast<float>(c.scope);
        // A known copiedWidth is set so the check after the shift proves column shifts leave it
        // alone.
        settings()[S::copiedWidth] = 7;
        EXPECT_TRUE(ShiftColumnsAt(c.kind, c.column, 23, 0));
        EXPECT_EQ(notesOnLines(3), c.after);
        for (const Bar& b : c.bars)
            EXPECT_EQ(grid().at(b.column, Row::Structure, b.line).符号类别, Sym::BarLine) << "bar lines stay";
        EXPECT_EQ(settings()[S::copiedWidth], 7) << "the copied width is kept";
    }
}

// Content pushed past the last line grows the score by whole blocks of 16 lines. At the largest
// line index allowed, the shift is refused and nothing moves.
TEST_F(ColumnShiftsTest, MovedContentGrowsTheScoreOrIsRefused)
{
    // The note at column 56 of the last line is the one that wraps past the score's end.
    putNote({56, 15, 64});
    settings()[S::insertDeleteCount] = 3;
    EXPECT_TRUE(ShiftColumnsAt(ColumnShiftKind::InsertAllVoices, 10, 23, 15));
    EXPECT_EQ(settings()[S::lastLineIndex], 31) << "grown by 16 lines for the wrapped column";
    EXPECT_EQ(notesOnLines(31), notes({{5, 16, 64}}));

    // The across-bars insert does the same instead of leaving cells past the score.
    ResetScoreDefaults();
    settings()[S::voicesPerSystem] = 1;
    settings()[S::lastLineIndex] = 15;
    putNote({56, 15, 64});
    settings()[S::insertDeleteCount] = 1;
    EXPECT_TRUE(ShiftColumnsAt(ColumnShiftKind::InsertAcrossBars, 10, 23, 15));
    EXPECT_EQ(settings()[S::lastLineIndex], 31);
    EXPECT_EQ(notesOnLines(31), notes({{3, 16, 64}}));

    // At the last line a score may have, nothing moves and the status says why.
    ResetScoreDefaults();
    settings()[S::voicesPerSystem] = 1;
    // The grid gets lines up to MaxLastLineIndex + 17 first, so the largest line index exists
    // before lastLineIndex is set to it.
    ASSERT_TRUE(grid().allocate(grid().firstColumn(), grid().lastColumn(), MaxLastLineIndex + 17));
    settings()[S::lastLineIndex] = MaxLastLineIndex;
    putNote({56, MaxLastLineIndex, 64});
    putNote({20, MaxLastLineIndex, 62});
    // Both insert kinds must refuse. Each must say so in the status text and leave the line count
    // and both notes where they were.
    for (ColumnShiftKind kind : {ColumnShiftKind::InsertAllVoices, ColumnShiftKind::InsertAcrossBars}) {
        status.clear();
        EXPECT_FALSE(ShiftColumnsAt(kind, 10, 23, MaxLastLineIndex));
        // The refusal is recognised only by "2000" appearing in the status text.
        EXPECT_NE(status.find("2000"), std::string::npos) << status;
        EXPECT_EQ(settings()[S::lastLineIndex], MaxLastLineIndex);
        EXPECT_EQ(grid().at(56, Row::Main, MaxLastLineIndex).yingl, 64);
        EXPECT_EQ(grid().at(20, Row::Main, MaxLastLineIndex).yingl, 62) << "nothing moved";
    }
}

// A whole line inserted in all voices moves every later column exactly one
// system on, and the line texts with it, the last system's too.
TEST_F(ColumnShiftsTest, WholeLineInsertAndDeleteMoveTheLineTexts)
{
    // Two voices per system, so one system is two lines and a whole-line insert moves later
    // content by two lines.
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = 2;
    s[S::toolSubMode] = 9;
    s[S::insertAllVoices] = 1;
    s[S::insertDeleteCount] = static_cast<float>(grid().lastColumn() - grid().firstColumn());
    auto& texts = tables().lineLyrics;
    // Each line text names its own line number, so the checks below show where each text went.
    for (int line = 0; line <= 15; ++line)
        texts[line] = "词" + std::to_string(line);
    putNote({3, 2, 60});
    putNote({30, 3, 61});
    putNote({40, 14, 62});
    EXPECT_TRUE(ShiftColumnsAt(ColumnShiftKind::InsertAllVoices, 3, 23, 2));
    EXPECT_EQ(notesOnLines(31), notes({{3, 4, 60}, {30, 5, 61}, {40, 16, 62}}));
    EXPECT_EQ(texts[0], "词0");
    EXPECT_EQ(texts[1], "词1");
    EXPECT_EQ(texts[2], "");
    EXPECT_EQ(texts[3], "");
    EXPECT_EQ(texts[4], "词2");
    EXPECT_EQ(texts[16], "词14") << "the last system's texts go on";
    EXPECT_EQ(texts[17], "词15");
    EXPECT_EQ(s[S::lastLineIndex], 31);

    // The delete flag is swapped in for the insert flag before the delete.
    s[S::insertAllVoices] = 0;
    s[S::deleteAllVoices] = 1;
    EXPECT_TRUE(ShiftColumnsAt(ColumnShiftKind::DeleteAllVoices, 3, 23, 2));
    EXPECT_EQ(notesOnLines(31), notes({{3, 2, 60}, {30, 3, 61}, {40, 14, 62}}));
    for (int line = 0; line <= 15; ++line)
        EXPECT_EQ(texts[line], "词" + std::to_string(line));
    EXPECT_EQ(texts[16], "");
}

}  // namespace
}  // namespace sonorel
