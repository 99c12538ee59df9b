// Page pictures: the proposed names, the export command's questions and
// messages (a failed save never claims the file was kept), the files read
// back by Qt's own decoders, and the clipboard copy.

#include "render/page_pictures.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/score_header.h"
#include "platform/message_box.h"
#include "render/print_questions.h"
#include "render/print_score.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Draws a 40 by 30 white page with a diagonal line and a digit, so a round trip through a file or
// the clipboard compares real pixels. It is made in RGB32, the format every readback below
// converts to before comparing.
QImage SamplePage()
{
    QImage page(40, 30, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    p.setPen(Qt::black);
    p.drawLine(3, 4, 35, 25);
    p.drawText(2, 20, QStringLiteral("5"));
    return page;
}

// The file the export proposes: the score's name (its file's, else its
// title), the page number with a blank for its sign, beside the score's file.
struct ProposalCase {
    std::string name;
    std::string scoreFile;  // relative to the test folder, "" for none
    std::string title;
    long page;
    // The answer to the GIF-or-BMP question: in the cases below, yes proposes a .gif name and no
    // proposes a .bmp name.
    int formatAnswer;
    std::string proposed;   // "<folder>" is the test folder
    // Makes gtest name a failing case by its name field instead of dumping the struct.
    friend void PrintTo(const ProposalCase& c, std::ostream* os) { *os << c.name; }
};

class ProposedPicture : public ::testing::TestWithParam<ProposalCase> {};

// Only the proposed name is checked. The file question returns nullopt, as a cancelled dialog
// would, so no file is written.
TEST_P(ProposedPicture, IsNamedAfterTheScoreBesideItsFile)
{
    const ProposalCase& c = GetParam();
    const std::string folder = test::homePath();
    // Without a score file the service is not set, so the proposal carries no folder, as the first
    // three cases expect.
    if (!c.scoreFile.empty())
        printServices().scoreFile = [&] { return folder + "/" + c.scoreFile; };
    scoreHeader().scoreTitle = c.title;
    // Scripts the first message box, which is the format question.
    answerMessageBoxes({c.formatAnswer});
    std::string proposed;
    printQuestions().pictureFile = [&](const std::string& file, PictureFormat) -> std::optional<std::string> {
        proposed = file;
        return std::nullopt;
    };
    ExportPagePicture(SamplePage(), c.page);
    std::string expected = c.proposed;
    // Puts the test folder in place of the eight-character "<folder>": "<folder>/小星星 0.gif"
    // becomes the home path followed by "/小星星 0.gif".
    if (const auto at = expected.find("<folder>"); at != std::string::npos)
        expected.replace(at, 8, folder);
    EXPECT_EQ(proposed, expected);
}

// The score file's extension is dropped and its folder is kept: "曲集/小星星.mjp" on page 4 with BMP
// proposes "<folder>/曲集/小星星 4.bmp". A file outranks the title, so "Twinkle" is unused in
// BesideTheFile.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProposedPicture,
    ::testing::Values(
        ProposalCase{"NoFileNoTitle", "", "", 0, BoxAnswer::yes, "作曲图片 0.gif"},
        ProposalCase{"NoFileNoTitleBmp", "", "", 2, BoxAnswer::no, "作曲图片 2.bmp"},
        ProposalCase{"TitleOnly", "", "夜曲", 3, BoxAnswer::yes, "夜曲 3.gif"},
        ProposalCase{"BesideTheFile", "小星星.mus", "Twinkle", 0, BoxAnswer::yes, "<folder>/小星星 0.gif"},
        ProposalCase{"BesideTheFileBmp", "曲集/小星星.mjp", "", 4, BoxAnswer::no, "<folder>/曲集/小星星 4.bmp"}),
    [](const auto& info) { return info.param.name; });

// One export run: the answers to the format question and the file dialog, and the name, messages
// and file expected from them.
struct ExportCase {
    std::string name;
    int formatAnswer;                // to the GIF-or-BMP question
    std::optional<std::string> file; // the file dialog's answer, relative to the test folder
    std::string suggested;           // the name the dialog proposes
    std::vector<std::string> messages;  // after the question; "<path>" is the written file
    std::string written;             // the file expected afterwards, "" for none
};

class ExportPicture : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportPicture, AsksWritesAndTellsTheTruth)
{
    const ExportCase& c = GetParam();
    const std::string folder = test::homePath();
    // Every box shown is recorded in answers.asked, but only the first box gets a scripted answer.
    MessageBoxAnswerer& answers = answerMessageBoxes({c.formatAnswer});
    std::string suggested;
    // Records the name the dialog is offered and answers with a path in the test folder. A case
    // without a file answers nullopt, which cancels the dialog.
    printQuestions().pictureFile = [&](const std::string& name, PictureFormat) -> std::optional<std::string> {
        suggested = name;
        if (!c.file)
            return std::nullopt;
        return folder + "/" + *c.file;
    };
    const QImage page = SamplePage();
    ExportPagePicture(page, 3);

    std::vector<std::string> shown;
    // Skips asked[0], the format question, so shown holds only the boxes that came after it. The
    // loop does nothing when nothing was asked, which the assertion below then reports.
    for (std::size_t i = 1; i < answers.asked.size(); ++i)
        shown.push_back(answers.asked[i].text);
    ASSERT_FALSE(answers.asked.empty());
    EXPECT_EQ(answers.asked[0].title, "保存格式选择");
    EXPECT_EQ(suggested, c.suggested);
    ASSERT_EQ(shown.size(), c.messages.size());
    // When no file is expected, path is the folder plus a trailing slash. No such case has a
    // "<path>" in its messages, so that value is never compared.
    const std::string path = folder + "/" + c.written;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        std::string expected = c.messages[i];
        if (const auto at = expected.find("<path>"); at != std::string::npos)
            expected.replace(at, 6, path);
        // "<any>" marks text that varies, such as the time or an error reason. Only the text
        // before it must match, and at least one more character must follow it.
        if (const auto at = expected.find("<any>"); at != std::string::npos) {
            EXPECT_EQ(shown[i].substr(0, at), expected.substr(0, at));
            EXPECT_GT(shown[i].size(), at) << "a reason is given";
        } else {
            EXPECT_EQ(shown[i], expected);
        }
    }
    // Hidden files are listed too, so a cancelled or failed export is shown to leave no file of
    // any name in the folder.
    const QStringList files = QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden);
    if (c.written.empty()) {
        EXPECT_TRUE(files.isEmpty()) << files.join(u' ').toStdString();
        return;
    }
    // Exactly one file, with the name chosen: in the Gif case the dialog's "page" gains ".gif".
    EXPECT_EQ(files, QStringList{QString::fromStdString(c.written)});
    QImageReader reader(QString::fromStdString(path));
    // The decoded image may come back in a different format, so it is converted to RGB32 before
    // comparing its pixels with the page.
    const QImage back = reader.read().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(back, page) << reader.errorString().toStdString();
}

// The hint every GIF export shows before writing, shared by the GIF cases.
const std::string gifHint =
    "请耐心等待 “已经保留到......” 的出现，否则可能输出来不完全。如果图片在有些编辑器中显示不正常（也可用文字处理软件的“插入-图片”显示），请输出BMP格式。";

// A GIF shows the hint, a success box with a time, and then the path. A BMP shows only the path.
// Cancelling the format question asks for no file, so suggested stays "". A save into a missing
// folder shows 保存失败 with a reason and never the kept-path message.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportPicture,
    ::testing::Values(
        ExportCase{"Gif", BoxAnswer::yes, "page", "作曲图片 3.gif",
                   {gifHint, "保存成功！\r时间：<any>", "已经保留到<path>"}, "page.gif"},
        ExportCase{"Bmp", BoxAnswer::no, "page.bmp", "作曲图片 3.bmp", {"已经保留到<path>"}, "page.bmp"},
        ExportCase{"CancelledFormat", BoxAnswer::cancel, "x.gif", "", {}, ""},
        ExportCase{"CancelledFile", BoxAnswer::yes, std::nullopt, "作曲图片 3.gif", {}, ""},
        ExportCase{"GifToAMissingFolder", BoxAnswer::yes, "missing/page.gif", "作曲图片 3.gif",
                   {gifHint, "保存失败！\r<any>"}, ""},
        ExportCase{"BmpToAMissingFolder", BoxAnswer::no, "missing/page.bmp", "作曲图片 3.bmp",
                   {"保存失败！\r<any>"}, ""}),
    [](const auto& info) { return info.param.name; });

// The box after the format question, asked[1], reports the failed save. Only the bits under 0xF0
// of its style are compared with BoxStyle::critical.
TEST(ExportPicture, AFailedSaveIsACriticalBox)
{
    MessageBoxAnswerer& answers = answerMessageBoxes({BoxAnswer::no});
    printQuestions().pictureFile = [](const std::string&, PictureFormat) {
        return std::optional<std::string>("/nonexistent-folder/p.bmp");
    };
    ExportPagePicture(SamplePage(), 0);
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[1].style & 0xF0, BoxStyle::critical);
}

// The copy returns true and the clipboard gives back the same pixels. A null QImage is refused
// with false.
TEST(CopyPicture, PutsThePageOnTheClipboard)
{
    const QImage page = SamplePage();
    ASSERT_TRUE(CopyPictureToClipboard(page));
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), page);
    EXPECT_FALSE(CopyPictureToClipboard(QImage()));
}

}  // namespace
}  // namespace sonorel
