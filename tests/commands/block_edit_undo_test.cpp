// Every block edit is one undo step: undo brings back every field of every
// cell and the line texts it moved, redo repeats the edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commands/undo_commands.h"
#include "edit/block_edit.h"
#include "edit/click_modes.h"
#include "edit/column_shifts.h"
#include "edit/row_shifts.h"
#include "model/key_cells.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

// The non-empty cells of the grid (every field) and the line texts.
struct Snapshot {
    struct Cell {
        int column, row, line;
        ScoreCell content;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    std::vector<Cell> cells;
    std::vector<std::string> texts;
    static Snapshot take()
    {
        Snapshot s;
        const ScoreGrid& g = grid();
        const ScoreCell empty;
        for (int l = ScoreGrid::lowLine; l <= g.upperLine(); ++l)
            for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
                for (int c = g.lowColumn(); c <= g.highColumn(); ++c)
                    if (const ScoreCell& cell = g.at(c, r, l); !(cell == empty))
                        s.cells.push_back({c, r, l, cell});
        for (int l = 0; l <= 100; ++l)
            s.texts.push_back(tables().lineLyrics[l]);
        return s;
    }
};

// The first difference between two snapshots, or "" when they are equal.
std::string difference(const Snapshot& a, const Snapshot& b)
{
    const std::size_t n = std::min(a.cells.size(), b.cells.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!(a.cells[i] == b.cells[i])) {
            const Snapshot::Cell& c = a.cells[i];
            return "cell " + std::to_string(c.column) + "," + std::to_string(c.row) + "," + std::to_string(c.line);
        }
    if (a.cells.size() != b.cells.size())
        return "cell count " + std::to_string(a.cells.size()) + " / " + std::to_string(b.cells.size());
    for (std::size_t i = 0; i < a.texts.size(); ++i)
        if (a.texts[i] != b.texts[i])
            return "text of line " + std::to_string(i);
    return "";
}

void cellAt(int c, int r, int l, int type, int pitch)
{
    ScoreCell& x = grid().at(c, r, l);
    x.符号类别 = static_cast<std::int16_t>(type);
    x.yingl = static_cast<std::uint8_t>(pitch);
    x.增减时线 = 24;
    x.beamLevel = -2;
    x.crossStaff = 101;
    x.curveFlags = 2;
    x.文本串 = "字";
    grid().at(c, Row::Counter, l).符号类别 += 1;
}

// Three voices on lines 0..15: notes, lyrics, bar lines, a stale cell, texts.
void fixture()
{
    ResetScoreDefaults();
    CreateUndoPool();
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = 3;
    s[S::lastLineIndex] = 15;
    for (int l = 0; l <= 15; ++l) {
        for (int c = 3; c < 57; c += 3)
            cellAt(c, Row::Main, l, Sym::JianpuNote, 1 + (c + l) % 90);
        cellAt(7, Row::LyricFirst, l, Sym::LyricChar, 0);
        grid().at(30, Row::Structure, l).符号类别 = Sym::BarLine;
        grid().at(30, Row::Counter, l).符号类别 += 1;
        grid().at(30, Row::Counter, l).xOffset = 0.25f;
        tables().lineLyrics[l] = "行" + std::to_string(l);
    }
    grid().at(20, 40, 3).增减时线 = 96;  // a stale field an empty buffer cell overwrites
}

// The three voices as staves in D major, each line with its key cell.
void staffVoices()
{
    for (int v = 0; v < 3; ++v)
        tables().setNotationKind(v, 2);
    SetKeyCellsForStaffLines(2);
}

void copy(int kind, int c1, int l1, int c2, int l2)
{
    settings()[S::copyKind] = static_cast<float>(kind);
    settings()[S::blockSelectionMode] = 2;
    RunClickMode(8, c1, Row::Main, l1);
    RunClickMode(9, c2, Row::Main, l2);
}

TEST(BlockEditUndoTest, EachEditIsOneStep)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> edit;
    };
    auto setScope = [](int insertCount, int scope, float subMode, int allIns, int allDel) {
        SettingsArray& s = settings();
        s[S::insertDeleteCount] = static_cast<float>(insertCount);
        s[S::insertMode2Scope] = static_cast<float>(scope);
        s[S::toolSubMode] = subMode;
        s[S::insertAllVoices] = static_cast<float>(allIns);
        s[S::deleteAllVoices] = static_cast<float>(allDel);
    };
    const int wholeLine = 55;
    const std::vector<Case> cases = {
        {"paste 1", [] { copy(1, 10, 0, 40, 3); }, [] { RunClickMode(6, 20, Row::Main, 3); }},
        {"paste 1 at the end, growing the score", [] { copy(1, 10, 0, 40, 6); },
         [] { RunClickMode(6, 50, Row::Main, 15); }},
        // The staff lines the score gains take their voice's clef and key, and lose them with the undo.
        {"paste 1 at the end of a staff score, growing it", [] { staffVoices(); copy(1, 10, 0, 40, 6); },
         [] { RunClickMode(6, 50, Row::Main, 15); }},
        {"paste 2", [] { copy(2, 10, 1, 40, 4); }, [] { RunClickMode(7, 20, Row::Main, 4); }},
        // The block's own cells move out for the gap and are written again.
        {"paste 1 at the block's own start", [] { copy(1, 10, 0, 40, 3); },
         [] { RunClickMode(6, 10, Row::Main, 0); }},
        {"paste 1 of the whole score at its start", [] { copy(1, 3, 0, 57, 15); },
         [] { RunClickMode(6, 3, Row::Main, 0); }},
        {"paste 2 over its own block", [] { copy(2, 10, 1, 40, 4); }, [] { RunClickMode(7, 12, Row::Main, 1); }},
        {"insert in all voices", [&] { setScope(4, 0, 9, 1, 0); }, [] { RunClickMode(2, 12, Row::Main, 4); }},
        {"whole line inserted with its texts", [&] { setScope(wholeLine, 0, 9, 1, 0); },
         [] { RunClickMode(2, 3, Row::Main, 4); }},
        {"delete in all voices", [&] { setScope(4, 0, 9, 0, 1); }, [] { RunClickMode(3, 12, Row::Main, 4); }},
        {"whole line deleted with its texts", [&] { setScope(wholeLine, 0, 9, 0, 1); },
         [] { RunClickMode(3, 3, Row::Main, 4); }},
        {"insert within the bar", [&] { setScope(2, 0, 9, 0, 0); }, [] { RunClickMode(4, 12, Row::Main, 4); }},
        {"insert across bars", [&] { setScope(2, 1, 9, 0, 0); }, [] { RunClickMode(4, 12, Row::Main, 4); }},
        {"delete in one voice", [&] { setScope(2, 1, 9, 0, 0); }, [] { RunClickMode(5, 12, Row::Main, 4); }},
        {"block delete", [] { copy(1, 10, 0, 40, 3); }, [] { DeleteSelectedBlock(); }},
        {"rows up", [] {}, [] { ShiftRowsUp(4); }},
        {"rows down", [] {}, [] { ShiftRowsDown(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture();
        c.prepare();
        const Snapshot before = Snapshot::take();
        c.edit();
        const Snapshot after = Snapshot::take();
        ASSERT_NE(difference(before, after), "") << "the edit changed something";
        ASSERT_TRUE(UndoEnabled());
        PerformUndo();
        EXPECT_EQ(difference(before, Snapshot::take()), "");
        EXPECT_FALSE(UndoEnabled()) << "one step";
        PerformRedo();
        EXPECT_EQ(difference(after, Snapshot::take()), "");
    }
}

// Typing a line's text is no undo step: undoing a whole-line edit made
// before it moves the typed text back with its line, and redo moves it on
// again, also a text typed after the undo or into the line the edit emptied.
TEST(BlockEditUndoTest, TextsTypedAfterAWholeLineEditSurviveItsUndoAndRedo)
{
    struct Case {
        const char* name;
        int allIns, allDel;
        int kind;       // click mode: 2 insert, 3 delete
        int typedLine;  // a line whose text the edit moved there, typed over after the edit
        int emptied;    // a line the edit emptied, typed into after the edit (-1 none)
    };
    const Case cases[] = {
        {"whole line inserted", 1, 0, 2, 8, 4},
        {"whole line deleted", 0, 1, 3, 5, -1},
    };
    auto& texts = tables().lineLyrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture();
        SettingsArray& s = settings();
        s[S::insertDeleteCount] = 55;  // a whole line
        s[S::insertMode2Scope] = 0;
        s[S::toolSubMode] = 9;
        s[S::insertAllVoices] = static_cast<float>(c.allIns);
        s[S::deleteAllVoices] = static_cast<float>(c.allDel);
        std::vector<std::string> before;
        for (int l = 0; l <= 40; ++l)
            before.push_back(texts[l]);

        RunClickMode(c.kind, 3, Row::Main, 4);
        // Where the text now on typedLine stood before the edit.
        const std::string moved = texts[c.typedLine];
        const auto from = std::find(before.begin(), before.end(), moved);
        ASSERT_NE(moved, "");
        ASSERT_NE(from, before.end());
        const int source = static_cast<int>(from - before.begin());
        ASSERT_NE(source, c.typedLine) << "the edit moved the text";
        texts[c.typedLine] = "雪";
        if (c.emptied >= 0) {
            ASSERT_EQ(texts[c.emptied], "");
            texts[c.emptied] = "新";
        }
        std::vector<std::string> afterTyping;
        for (int l = 0; l <= 40; ++l)
            afterTyping.push_back(texts[l]);

        PerformUndo();
        std::vector<std::string> expected = before;
        expected[static_cast<std::size_t>(source)] = "雪";
        for (int l = 0; l <= 40; ++l)
            EXPECT_EQ(texts[l], expected[static_cast<std::size_t>(l)]) << "line " << l;

        PerformRedo();
        for (int l = 0; l <= 40; ++l)
            EXPECT_EQ(texts[l], afterTyping[static_cast<std::size_t>(l)]) << "redone, line " << l;

        // A text typed between an undo and its redo goes on with its line too.
        PerformUndo();
        texts[source] = "冰";
        PerformRedo();
        EXPECT_EQ(texts[c.typedLine], "冰");
        PerformUndo();
        EXPECT_EQ(texts[source], "冰");
    }
}

}  // namespace
}  // namespace sonorel
