// Refitting scores into lines of another width: no note is ever lost, every
// stored field survives, line heads come back, and a score too long for the
// grid is refused and stays as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "edit/block_edit.h"
#include "edit/layout_refit.h"
#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/old_score_versions.h"
#include "model/old_staff_file.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo_rings.h"
#include "model/view_hooks.h"
#include "old_score_files.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using test::OldCell;

int lastLine()
{
    return static_cast<int>(settings().whole(S::lastLineIndex));
}

// A "jianpu#2.0" score of 20 systems of 2 voices, every note column of every
// line holding a note, some with their duration marks.
std::string fullJianpu20()
{
    std::vector<OldCell> cells;
    for (int line = 0; line < 40; ++line) {
        cells.push_back({2, 5, 0, line % 2 ? 5 : 3, 19, line});
        for (int c = 3; c <= 77; ++c) {
            cells.push_back({c, 23, (c * 7 + line) % 250, 1 << (c % 7), -1, line});
            if (c % 5 == 0)
                cells.push_back({c, 24, 0, 0, 64 + c % 6, line});
        }
    }
    return test::jianpu20File(2, 39, cells);
}

// An old staff score of 4 systems of 2 voices, notes in every column.
std::string fullOldStaff()
{
    std::vector<OldCell> cells;
    for (int line = 0; line < 8; ++line) {
        cells.push_back({3, 20, 0, 0, line % 2 ? 15 : 14, line});
        cells.push_back({5, 17, 0, 0, 8, line});
        for (int c = 9; c <= 80; ++c)
            cells.push_back({c, 10 + c % 20, (c + line) % 128, 1 + c % 8, c % 3 ? -1 : -5, line});
    }
    return test::oldStaffFile(2, 7, cells);
}

class LayoutRefitTest : public ::testing::Test {
protected:
    void SetUp() override { ResetScoreDefaults(); }
    // The score read without a refit (old width), then with one.
    template <class Read>
    void readBoth(Read read)
    {
        layoutRefitServices() = {};
        ResetScoreDefaults();
        ASSERT_TRUE(read());
        before = test::voiceSequences();
        notesBefore = test::noteCount();
        InstallLayoutRefitServices();
        ResetScoreDefaults();
        ASSERT_TRUE(read());
    }
    std::vector<std::vector<test::CellKey>> before;
    int notesBefore = 0;
};

TEST_F(LayoutRefitTest, LongJianpu20ScoreKeepsEveryNote)
{
    const std::string bytes = fullJianpu20();
    int redraws = 0;
    viewHooks().redrawScore = [&] { ++redraws; };
    readBoth([&] { return ReadScoreBytes(bytes); });
    EXPECT_EQ(redraws, 0) << "reading never redraws";
    EXPECT_EQ(grid().lastColumn(), 57);
    EXPECT_EQ(notesBefore, 40 * 75);
    EXPECT_EQ(test::noteCount(), notesBefore);
    EXPECT_EQ(test::voiceSequences(), before);
    // 20 systems of 75 columns flow into ceil(1500 / 54) = 28 systems.
    EXPECT_EQ(lastLine(), 28 * 2 - 1);
    EXPECT_GE(grid().upperLine(), lastLine() + 16);
    for (int line = 0; line <= lastLine(); ++line) {
        EXPECT_EQ(grid().at(2, 5, line).符号类别, 19) << line;
        EXPECT_EQ(grid().at(2, 5, line).音符头, line % 2 ? 5 : 3) << "the key of its voice";
    }
    EXPECT_EQ(grid().at(57, 23, 0).符号类别, 0) << "notes flow over columns 3..56";
}

TEST_F(LayoutRefitTest, Jianpu20FixtureIn57Columns)
{
    std::ifstream f(test::dataPath("score_v20_refit.mjp"), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(f), {}};
    readBoth([&] { return ReadScoreBytes(bytes); });
    EXPECT_EQ(test::voiceSequences(), before);
    EXPECT_EQ(grid().lastColumn(), 57);
    EXPECT_EQ(lastLine(), 1);
    // Old line 0 has 75 note columns: column 76 is the 74th, column 77 the
    // 75th; line 1 goes on after them.
    EXPECT_EQ(grid().at(3 + 73 - 54, 23, 1).yingl, 69);
    EXPECT_EQ(grid().at(3 + 74 - 54, 23, 1).yingl, 71);
    EXPECT_EQ(grid().at(3 + 74 - 54, 45, 1).符号类别, 251);
    EXPECT_EQ(grid().at(3 + 75 - 54, 23, 1).yingl, 60);
    EXPECT_EQ(grid().at(3 + 92 - 54, 23, 1).增减时线, 6);
    EXPECT_EQ(grid().at(2, 5, 1).音符头, 3);
}

TEST_F(LayoutRefitTest, MultiSystemStaffFileKeepsEveryNote)
{
    SetVoiceKinds(5);
    const std::string bytes = fullOldStaff();
    readBoth([&] { return ReadOldStaffBytes(bytes, "x.mus"); });
    EXPECT_EQ(grid().lastColumn(), 57);
    EXPECT_EQ(test::noteCount(), notesBefore);
    EXPECT_EQ(notesBefore, 8 * 72);
    EXPECT_EQ(test::voiceSequences(), before);
    // 4 systems of 79 note columns (3..81, the last ones empty) in 54 columns;
    // never fewer lines than 7 * 81 / 57 allows.
    EXPECT_GE(lastLine(), 7.0 * 81 / 57);
    EXPECT_EQ((lastLine() + 1) % 2, 0) << "whole systems";
    for (int line = 0; line <= lastLine(); ++line) {
        const ScoreCell& key = grid().at(2, 5, line);
        EXPECT_EQ(key.符号类别, 19) << line;
        EXPECT_EQ(key.升降记号, 1);
        EXPECT_EQ(key.音符头, line % 2 ? 2 : 0) << "each voice keeps its clef";
    }
}

TEST_F(LayoutRefitTest, SixteenLineStaffScoreGetsAtLeastItsScaledLineCount)
{
    InstallLayoutRefitServices();
    ASSERT_TRUE(ReadOldStaffBytes(test::oldStaffFile(1, 15, {{20, 22, 60, 4, -1, 0}}), "x.mus"));
    EXPECT_GE(lastLine(), 81.0 / 57 * 15);
    EXPECT_EQ(lastLine(), 22);
    EXPECT_EQ(grid().at(20, 23, 0).符号类别, 5);
}

// A current score refitted into narrower lines keeps every stored field,
// the line's last column included.
TEST_F(LayoutRefitTest, CurrentScoreThroughApplyLayoutColumns)
{
    settings()[S::voicesPerSystem] = 2;
    settings()[S::lastLineIndex] = 5;
    ScoreGrid& g = grid();
    for (int line = 0; line <= 5; ++line)
        for (int c = 3; c <= 57; c += 3) {
            ScoreCell& x = g.at(c, 23 - line, line);
            x.符号类别 = -1;
            x.yingl = static_cast<std::uint8_t>(c + line);
            x.beamLevel = static_cast<std::int16_t>(-c);
            x.crossStaff = 99;
            x.curveFlags = static_cast<std::uint8_t>(line + 1);
            x.文本串 = "t" + std::to_string(c);
            g.at(c, Row::Counter, line).符号类别 = 1;
        }
    const auto sequences = test::voiceSequences();
    ResetLayoutState();
    EXPECT_EQ(settings()[S::blockSelectionMode], 0);
    EXPECT_EQ(settings()[S::copyMarksShown], 1);
    EXPECT_EQ(settings()[S::copiedWidth], 3 * 55 * 2);
    ASSERT_TRUE(g.allocate(2, 30, 40));
    settings()[S::lastLineIndex] = 23;
    int redraws = 0;
    viewHooks().redrawScore = [&] { ++redraws; };
    SetUndoEnabled(true);
    ApplyLayoutColumns();
    EXPECT_EQ(test::voiceSequences(), sequences);
    EXPECT_GE(redraws, 1);
    EXPECT_FALSE(UndoEnabled()) << "the undo rings are renewed";
    EXPECT_EQ(settings()[S::blockSelectStep], 0);
}

TEST_F(LayoutRefitTest, TooLongToRefitIsRefusedAndTheScoreStays)
{
    InstallLayoutRefitServices();
    std::vector<OldCell> cells{{77, 23, 1, 1, -1, 1500}};
    const std::string bytes = test::jianpu20File(1, 1500, cells);
    grid().at(9, 23, 1).符号类别 = -1;
    scoreHeader().scoreTitle = "在屏幕上";
    const SettingsArray settingsBefore = settings();
    ScoreFileResult r = ReadScoreBytes(bytes);
    EXPECT_FALSE(r);
    EXPECT_NE(r.reason.find("行谱"), std::string::npos) << r.reason;
    EXPECT_EQ(grid().lastColumn(), 57);
    EXPECT_EQ(grid().at(9, 23, 1).符号类别, -1);
    EXPECT_EQ(scoreHeader().scoreTitle, "在屏幕上");
    for (int i = 0; i < SettingsArray::size; ++i)
        ASSERT_EQ(settings()[i], settingsBefore[i]) << i;

    // The same in an old staff file.
    const std::string staff = test::oldStaffFile(1, 1900, {{80, 22, 1, 4, -1, 1900}});
    r = ReadOldStaffBytes(staff, "x.mus");
    EXPECT_FALSE(r);
    EXPECT_NE(r.reason.find("行谱"), std::string::npos) << r.reason;
    EXPECT_EQ(grid().at(9, 23, 1).符号类别, -1);
}

}  // namespace
}  // namespace sonorel
