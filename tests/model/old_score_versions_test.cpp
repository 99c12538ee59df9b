// Reading the earlier score-file versions: what each version holds, the
// conversions of its cells and texts, and refusals that leave the score as
// it was. The refit to today's line width is the editing layer's (see
// tests/edit/layout_refit_test.cpp); here no refit is installed, so a
// "jianpu#2.0" score keeps its 77 columns.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "model/new_score.h"
#include "model/old_score_versions.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

std::string fixture(const std::string& name)
{
    std::ifstream f(test::dataPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

ScoreFileResult readFixture(const std::string& name, const std::string& path = "/谱/曲子.mjp")
{
    ResetScoreDefaults();
    return ReadScoreBytes(fixture(name), path);
}

const ScoreCell& cell(int c, int r, int l)
{
    return grid().at(c, r, l);
}

// What each version holds: one row per fixture, checked against what the
// reader took from it and what it left as ResetScoreDefaults gave it.
TEST(OldScoreVersions, SectionsAndCellItemsOfEveryVersion)
{
    struct Case {
        const char* file;
        int lastColumn;      // 77 for 2.0 (not refitted here), else the grid's
        bool layoutBlock;    // fonts and layout values read
        bool fontSlot4;      // font slot 4 read (else left as it was)
        int notationKind;    // of voice 0 after the read; 0 = left as it was
        bool sectionTable;   // section 0 read from the file (else from the settings)
        bool lineTable;      // line 1 flagged
        bool accidentals;    // cell items 8 and 9 held
    } cases[] = {
        {"score_v20_refit.mjp", 77, false, false, 0, false, false, false},
        {"score_v30_texts.mjp", 57, false, false, 1, true, false, false},
        {"score_v31_cells.mjp", 57, false, false, 1, true, false, true},
        {"score_v40_layout.mjp", 57, true, false, 1, true, true, true},
        {"score_v50_base.mjp", 57, true, true, 5, true, false, true},
        {"score_v51_base.mjp", 57, true, true, 5, true, false, true},
        {"score_v60_base.mjp", 57, true, true, 1, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ResetScoreDefaults();
        tables().setNotationKind(0, 7);
        scoreHeader().font(1).size = 99;
        scoreHeader().font(4) = FontSlot{"槽四", 33, 1};
        tables().instrumentMarks[0] = "原来";
        ScoreFileResult r = ReadScoreBytes(fixture(c.file), "/a/b.mjp");
        ASSERT_TRUE(r) << r.reason;
        EXPECT_EQ(grid().lastColumn(), c.lastColumn);
        EXPECT_EQ(scoreHeader().font(1).size != 99, c.layoutBlock);
        EXPECT_EQ(tables().instrumentMarks[0] != "原来", c.layoutBlock);
        EXPECT_EQ(scoreHeader().font(4).name != "槽四", c.fontSlot4);
        EXPECT_EQ(tables().notationKind(0), c.notationKind ? c.notationKind : 7);
        EXPECT_EQ(tables().sections[0].inUse(), 1);
        if (!c.sectionTable) {
            EXPECT_EQ(tables().sections[0].tempo(), 88) << "record 0 from the header's tempo";
            EXPECT_EQ(tables().sections[0].voiceProgram(1), 10) << "and the voice blocks";
        }
        EXPECT_EQ(tables().lines[1].hasProperties == 1, c.lineTable);
        EXPECT_EQ(cell(3, 23, 0).升降记号 != 0 || cell(3, 23, 0).附点音符 != 0,
                  std::string(c.file) == "score_v31_cells.mjp")
            << "only the 3.1 fixture has an accidental there";
        (void)c.accidentals;
    }
}

// The cases of the conversions, over small files of each version.
TEST(OldScoreVersions, CellConversions)
{
    ASSERT_TRUE(readFixture("score_v20_refit.mjp"));
    EXPECT_EQ(cell(3, 23, 0).增减时线, 24) << "an eighth from the mark below";
    EXPECT_EQ(cell(3, 24, 0).符号类别, 0) << "the mark cell is emptied";
    EXPECT_EQ(cell(20, 23, 1).增减时线, 6);
    EXPECT_EQ(cell(4, 23, 0).增减时线, 12) << "a note without a mark is a quarter";
    EXPECT_EQ(cell(11, 18, 0).符号类别, 0);
    EXPECT_EQ(cell(11, 17, 0).增减时线, 6) << "a mark sets the cell above even when it holds no note";
    EXPECT_EQ(cell(4, 22, 0).符号类别, 60) << "old octave dot 58 is today's 60";
    EXPECT_EQ(cell(5, 23, 0).符号类别, -1);
    EXPECT_EQ(cell(5, 23, 0).共组合标, 1);
    EXPECT_EQ(cell(6, 23, 0).共组合标, 2);
    EXPECT_EQ(cell(7, 23, 0).共组合标, 3);
    EXPECT_EQ(cell(10, 30, 0).文本串.str(), "~false~false~");
    EXPECT_EQ(cell(77, 23, 0).符号类别, -1) << "the 77th column is read";
    EXPECT_EQ(scoreHeader().scoreTitle, "旧曲") << "2.0 keeps the title it holds";

    ASSERT_TRUE(readFixture("score_v30_texts.mjp", "/谱/小河.mjp"));
    EXPECT_EQ(cell(5, 45, 0).符号类别, 4) << "the bar line of old row 35";
    EXPECT_EQ(cell(5, 35, 0).符号类别, 0);
    EXPECT_EQ(cell(6, 30, 0).文本串.str(), "你好~宋体~False~False~12~false~false~");
    EXPECT_EQ(cell(7, 30, 0).文本串.str(), "~false~false~");
    EXPECT_EQ(cell(8, 10, 0).符号类别, 1005);
    EXPECT_EQ(cell(3, 23, 0).增减时线, 48);
    EXPECT_EQ(scoreHeader().scoreTitle, "小河") << "a text cell gives the file name as title";
    EXPECT_EQ(settings().voiceStyle(1), 1.0f) << "a percussion voice plays in style 1";
    EXPECT_EQ(tables().sections[0].voiceStyle(1), 1);
    EXPECT_EQ(tables().lineLyrics[0].rfind("第一句\r\n第二句\r\n", 0), 0u) << "texts lose their line markers";

    ASSERT_TRUE(readFixture("score_v31_cells.mjp"));
    EXPECT_EQ(cell(3, 23, 0).升降记号, 1);
    EXPECT_EQ(cell(3, 23, 0).附点音符, 1);
    EXPECT_EQ(cell(4, 23, 0).符号类别, -1);
    EXPECT_EQ(cell(4, 23, 0).共组合标, 3);
    EXPECT_EQ(cell(4, 23, 0).增减时线, 96);
    EXPECT_EQ(cell(9, 45, 0).符号类别, 242);
    EXPECT_EQ(cell(10, 10, 0).符号类别, 310);
    EXPECT_EQ(cell(12, 30, 0).文本串.str(), "速度~宋体~False~False~14~false~false~");
    EXPECT_EQ(tables().lineLyrics[0].rfind("行一\r\n", 0), 0u);

    ASSERT_TRUE(readFixture("score_v40_layout.mjp", "b/四.mjp"));
    EXPECT_EQ(cell(6, 30, 0).文本串.str(), "T~宋体~False~False~12~false~false~");
    EXPECT_EQ(cell(3, 23, 0).增减时线, 4);
    EXPECT_EQ(cell(7, 23, 0).共组合标, 2);
    EXPECT_EQ(cell(5, 45, 0).符号类别, 4);
    EXPECT_EQ(scoreHeader().scoreTitle, "四");
    EXPECT_EQ(scoreHeader().font(6).size, 9);
    EXPECT_EQ(scoreHeader().font(7).size, 12);
    EXPECT_EQ(scoreHeader().font(8).size, 15);
    EXPECT_EQ(scoreHeader().font(8).bold, 0);
    EXPECT_EQ(tables().instrumentMarks[0], "笛子");
    EXPECT_EQ(tables().lines[1].height, 300);
}

// A duration mark may come before its note in the file; rows 0, 6, 12, 18
// and 24 of 2.0 to 4.0 are marks; from 5.0 on the cell line holds the
// duration and row 35 is an ordinary row.
TEST(OldScoreVersions, DurationMarksInAnyOrderAndRow35FromVersion5)
{
    std::string v20 = fixture("score_v20_refit.mjp");
    const std::string markFirst = "3,24,0,0,64,0\r\n3,23,60,1,-1,0\r\n";
    std::size_t at = v20.find("3,23,60,1,-1,0\r\n3,24,0,0,64,0\r\n");
    ASSERT_NE(at, std::string::npos);
    v20.replace(at, markFirst.size(), markFirst);
    ResetScoreDefaults();
    ASSERT_TRUE(ReadScoreBytes(v20));
    EXPECT_EQ(cell(3, 23, 0).增减时线, 24);

    std::string v50 = fixture("score_v50_base.mjp");
    v50 += "9,35,0,0,4,0,\"\",0,0,0,0,0,0,0\r\n9,24,0,0,64,0,\"\",0,0,0,0,0,0,0\r\n";
    ResetScoreDefaults();
    ScoreFileResult r = ReadScoreBytes(v50);
    ASSERT_TRUE(r) << r.reason;
    EXPECT_EQ(cell(9, 35, 0).符号类别, 4);
    EXPECT_EQ(cell(9, 45, 0).符号类别, 0);
    EXPECT_EQ(cell(9, 24, 0).符号类别, 64) << "no duration marks from 5.0 on";
}

TEST(OldScoreVersions, OldCurveTokensDoNotCountTowardsCurveIds)
{
    int asked = 0;
    scoreFileServices().readCurveTokens = [&](int, int, int) { return ++asked, 40; };
    ASSERT_TRUE(readFixture("score_v30_texts.mjp"));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(scoreHeader().curveIdCounter, 0);
}

// Damaged old files are refused with a reason, and the score stays.
TEST(OldScoreVersions, DamagedFilesLeaveTheScore)
{
    auto cut = [](std::string bytes, const std::string& from, const std::string& to) {
        std::size_t at = bytes.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return bytes.replace(at, from.size(), to);
    };
    const std::string v20 = fixture("score_v20_refit.mjp");
    struct Case {
        const char* what;
        std::string bytes;
        const char* reasonPart;
    } cases[] = {
        {"cut in the line texts", v20.substr(0, v20.find("\r\n\"\"\r\n2,5,0") + 2), "提前结束"},
        {"bad number", cut(v20, "4,23,62,2,-1,0", "4,23,6x,2,-1,0"), "不是数字"},
        {"byte too big in 3.1", cut(fixture("score_v31_cells.mjp"), "3,23,61,1,-1,0", "3,23,261,1,-1,0"), "超出范围"},
        {"cell outside the grid", cut(v20, "20,23,64,4,-1,1", "80,23,64,4,-1,1"), "超出乐谱范围"},
        {"cell on a line past the grid", cut(v20, "20,23,64,4,-1,1", "20,23,64,4,-1,40"), "超出乐谱范围"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScoreDefaults();
        grid().at(9, 23, 1).符号类别 = -1;
        scoreHeader().scoreTitle = "在屏幕上";
        const ScoreGrid before = grid();
        const SettingsArray settingsBefore = settings();
        ScoreFileResult r = ReadScoreBytes(c.bytes, "/x/y.mjp");
        EXPECT_FALSE(r);
        EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << r.reason;
        EXPECT_EQ(grid().lastColumn(), before.lastColumn());
        EXPECT_EQ(grid().at(9, 23, 1).符号类别, -1);
        EXPECT_EQ(grid().at(3, 23, 0).符号类别, 0);
        EXPECT_EQ(scoreHeader().scoreTitle, "在屏幕上");
        for (int i = 0; i < SettingsArray::size; ++i)
            ASSERT_EQ(settings()[i], settingsBefore[i]) << i;
    }
}

// A refit that refuses fails the whole read.
TEST(OldScoreVersions, RefusedRefitFailsTheReadAndLeavesTheScore)
{
    layoutRefitServices().convertJianpu20Layout = [] { return std::string("太长"); };
    ResetScoreDefaults();
    scoreHeader().scoreTitle = "在屏幕上";
    ScoreFileResult r = ReadScoreBytes(fixture("score_v20_refit.mjp"));
    EXPECT_FALSE(r);
    EXPECT_NE(r.reason.find("太长"), std::string::npos);
    EXPECT_EQ(grid().lastColumn(), 57);
    EXPECT_EQ(grid().at(3, 23, 0).符号类别, 0);
    EXPECT_EQ(scoreHeader().scoreTitle, "在屏幕上");
}

}  // namespace
}  // namespace sonorel
