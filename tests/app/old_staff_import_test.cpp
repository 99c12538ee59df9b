// Opening an old staff file from the real main window: the converted file is
// written beside the old one, opened, named in the recent scores, and the
// user is told what to check. Refusals leave the score on screen.

#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "app/document.h"
#include "app/drawing_links.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/old_staff_import.h"
#include "app/recent_files.h"
#include "app/view_commands.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/cell_ops.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/view_hooks.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "uitext/messages.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using test::homeFile;

// Each test builds a real window with a known on-screen score: its title, one cell set to -1, its
// file name, and a last line index of 20 with a scroll range up to 21. The old file is copied into
// the home folder and its bytes kept, so expectScoreStayed can check that a refusal touched none
// of these.
class OldStaffImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startModel();
        LinkDrawingServices();
        window = std::make_unique<MainWindow>();
        window->load();
        SetVoiceKinds(1);  // a numbered score, as start-up leaves it
        oldFile = homeFile("老歌.mus");
        std::filesystem::copy_file(test::dataPath("old_staff_codes.mus"), oldFile);
        original = test::readFile(oldFile);
        scoreHeader().scoreTitle = "屏幕上的曲子";
        // A value of -1 in this cell marks the on-screen score, so a later check can tell whether
        // the score was replaced.
        grid().at(9, 23, 0).符号类别 = -1;
        document().ScoreFileName = homeFile("屏幕上.mus");
        settings()[S::lastLineIndex] = 20;
        RequestVerticalScroll(0, 21);
    }
    void TearDown() override { window.reset(); }

    // This searches every box asked for so far for the substring, whatever its title.
    bool anyBoxSays(const std::string& part)
    {
        for (const AskedBox& b : answerMessageBoxes().asked)
            if (b.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    void expectScoreStayed()
    {
        EXPECT_EQ(scoreHeader().scoreTitle, "屏幕上的曲子");
        EXPECT_EQ(grid().at(9, 23, 0).符号类别, -1);
        EXPECT_EQ(grid().lastColumn(), 57);
        EXPECT_EQ(document().ScoreFileName, homeFile("屏幕上.mus"));
        EXPECT_EQ(viewState().scroll.maximum, settings().whole(S::lastLineIndex) + 1) << "the line count shown";
        EXPECT_EQ(test::readFile(oldFile), original) << "the old file is never changed";
    }

    std::unique_ptr<MainWindow> window;
    std::string oldFile, original;
};

// The converted file sits beside the old one, named with Tolvik added to the base name. It is
// opened unmodified, titled with the old file's base name, and placed first in the recent list and
// its menu item, while the old file stays as it was.
TEST_F(OldStaffImportTest, OpenConvertsSavesReopensAndLists)
{
    answerMessageBoxes({BoxAnswer::ok});
    test::scriptDialogs({oldFile});
    ASSERT_TRUE(OpenScore());
    const std::string converted = homeFile("老歌Tolvik.mus");
    EXPECT_EQ(test::readFile(converted).rfind("\"jianpuDaz#6.0\"", 0), 0u) << "today's format";
    EXPECT_EQ(document().ScoreFileName, converted);
    EXPECT_FALSE(documentModified());
    EXPECT_EQ(grid().lastColumn(), 57);
    EXPECT_EQ(scoreHeader().scoreTitle, "老歌");
    EXPECT_EQ(grid().at(20, 23, 0).符号类别, 5) << "the first note keeps its place";
    EXPECT_EQ(grid().at(20, 23, 0).附点音符, 2);
    EXPECT_EQ(grid().at(2, 5, 0).音符头, 2) << "line 0's clef";
    // The converted score's notation kinds replace those of the numbered score the fixture opened.
    EXPECT_EQ(tables().notationKind(0), 5) << "a staff score, though a numbered one was open";
    EXPECT_EQ(ScoreNotationKind(), 2);
    EXPECT_TRUE(anyBoxSays(MsgOldStaffImported));
    EXPECT_EQ(recentFileCaption(0), converted);
    EXPECT_NE(window->menuItem("KSLQM(0)")->text().toStdString().find("老歌Tolvik.mus"), std::string::npos);
    EXPECT_EQ(test::readFile(oldFile), original);

    // The recent entry opens the converted file as an ordinary score.
    ASSERT_TRUE(OpenRecentScore(0));
    EXPECT_EQ(document().ScoreFileName, converted);
}

// A damaged file is refused with a message containing 不是数字. No converted file is written and the
// screen keeps its score.
TEST_F(OldStaffImportTest, DamagedFileIsRefused)
{
    std::filesystem::remove(oldFile);
    std::filesystem::copy_file(test::dataPath("old_staff_damaged.mus"), oldFile);
    original = test::readFile(oldFile);
    answerMessageBoxes({BoxAnswer::ok}).asked.clear();
    EXPECT_FALSE(OpenScorePath(oldFile));
    EXPECT_TRUE(anyBoxSays("不是数字"));
    EXPECT_FALSE(std::filesystem::exists(homeFile("老歌Tolvik.mus")));
    expectScoreStayed();
    EXPECT_EQ(tables().notationKind(0), 1) << "the open score stays numbered";
}

// When the converted name is taken, the first answer No refuses the open and keeps "keep me". A
// later Yes, followed by OK for the notice, replaces the file with the new conversion.
TEST_F(OldStaffImportTest, ExistingConvertedFileIsReplacedOnlyAfterYes)
{
    const std::string converted = homeFile("老歌Tolvik.mus");
    test::writeHomeFile("老歌Tolvik.mus", "keep me");
    answerMessageBoxes({BoxAnswer::no});
    EXPECT_FALSE(OpenScorePath(oldFile));
    EXPECT_EQ(test::readFile(converted), "keep me");
    expectScoreStayed();

    answerMessageBoxes({BoxAnswer::yes, BoxAnswer::ok});
    EXPECT_TRUE(OpenScorePath(oldFile));
    EXPECT_EQ(test::readFile(converted).rfind("\"jianpuDaz#6.0\"", 0), 0u);
}

// A folder at the converted path makes the save fail. The conversion stays on screen with no file
// name and marked modified. It is not put first in the recent list, and a save-failed message is
// shown.
TEST_F(OldStaffImportTest, FailedSaveKeepsTheConversionOpenWithoutAName)
{
    std::filesystem::create_directory(homeFile("老歌Tolvik.mus"));  // cannot be replaced by a file
    answerMessageBoxes({BoxAnswer::ok}).asked.clear();
    EXPECT_FALSE(OpenScorePath(oldFile));
    EXPECT_TRUE(document().ScoreFileName.empty());
    EXPECT_TRUE(documentModified());
    EXPECT_EQ(scoreHeader().scoreTitle, "老歌");
    EXPECT_EQ(grid().at(20, 23, 0).符号类别, 5);
    EXPECT_NE(recentFileCaption(0), homeFile("老歌Tolvik.mus"));
    EXPECT_TRUE(anyBoxSays(messages().MsgSaveFailed.toStdString()));
    EXPECT_EQ(test::readFile(oldFile), original);
}

}  // namespace
}  // namespace sonorel
