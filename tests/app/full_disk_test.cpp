// Writes the disk cuts short (a file size limit stands in for a full disk):
// every file the program writes keeps its last good bytes, the caller is
// told the file and the system's reason in Chinese, and a score whose save
// failed stays marked changed, so closing still asks.

#include <gtest/gtest.h>

#include <QTest>
#include <cerrno>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "app/document.h"
#include "app/file_commands.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/tool_state.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "platform/system_error_text.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"
#include "write_routes.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

class FullDisk : public ::testing::TestWithParam<test::WriteRoute> {
protected:
    void SetUp() override { test::startModel(); }
};

TEST_P(FullDisk, AWriteCutShortKeepsTheLastGoodFileAndSaysWhy)
{
    const test::WriteRoute& route = GetParam();
    answerMessageBoxes();
    std::string why;
    ASSERT_TRUE(route.write(why)) << why;
    const std::string path = route.file();
    const std::string good = test::readFile(path);
    ASSERT_GT(good.size(), 1u);

    bool written = true;
    {
        test::FileSizeLimit limit(good.size() / 2);
        written = route.write(why);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(test::readFile(path), good) << "the last good file stays whole";
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_NE(why.find(SystemErrorText(EFBIG)), std::string::npos) << why;
    test::expectNoEnglishReason(why);
}

std::string RouteName(const ::testing::TestParamInfo<test::WriteRoute>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Routes, FullDisk, ::testing::ValuesIn(test::writeRoutes()), RouteName);

// The score itself, saved from the window: the file keeps its bytes, the
// caption keeps the mark of unsaved changes, the user reads why, and
// closing still offers to save.
class FullDiskScore : public test::DrawnWindowTest {};

TEST_F(FullDiskScore, ASaveCutShortKeepsTheFileAndTheChangedMark)
{
    auto& boxes = answerMessageBoxes();
    scoreHeader().scoreTitle = "乐曲";  // no offer to take the file name as the title
    const std::string file = test::homePath() + "/乐曲.mjp";
    test::scriptDialogs({file});
    ASSERT_TRUE(SaveScoreAs());
    const std::string good = test::readFile(file);
    toolState().CurrentSymbol = 1;
    toolState().CurrentDegree = 5;
    QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(grid().firstNoteColumn() + 4, 23));
    ASSERT_TRUE(documentModified());
    boxes.asked.clear();

    bool saved = true;
    {
        test::FileSizeLimit limit(good.size() / 2);
        saved = SaveScore();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(test::readFile(file), good);
    EXPECT_TRUE(documentModified());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *"))) << window->windowTitle().toStdString();
    ASSERT_EQ(boxes.asked.size(), 1u);
    const std::string& told = boxes.asked[0].text;
    EXPECT_NE(told.find(file), std::string::npos) << told;
    EXPECT_NE(told.find(SystemErrorText(EFBIG)), std::string::npos) << told;
    test::expectNoEnglishReason(told);

    boxes.asked.clear();
    boxes.answers = {BoxAnswer::cancel};
    EXPECT_EQ(YesNoCancel(), BoxAnswer::cancel) << "closing asks to save";
    EXPECT_EQ(boxes.asked.size(), 1u);
}

}  // namespace
}  // namespace sonorel
