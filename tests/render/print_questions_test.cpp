// The print dialog's answer as pages of the score (the dialog counts pages
// from 1, the page printer from 0), and where the save dialogs open.

#include "render/print_questions.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_env.h"

namespace sonorel {
namespace {

struct RangeCase {
    std::string name;
    QPrinter::PrintRange range;
    // from and to count from 1; 0 and 0 means the dialog gave no range.
    int from, to;  // as the dialog leaves them
    long pageCount;
    std::optional<PageRange> expected;
};

class DialogPages : public ::testing::TestWithParam<RangeCase> {};

// AllPages, Selection and a PageRange of 0 to 0 all mean every page. A range is shifted down by
// one and cut at the last page, so 4 to 9 of 5 gives 3 to 4. A range wholly past the end, or a
// score with no pages, gives nullopt.
TEST_P(DialogPages, MapExactlyToPagesFromZero)
{
    const RangeCase& c = GetParam();
    EXPECT_EQ(PagesFromDialog(c.range, c.from, c.to, c.pageCount), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DialogPages,
    ::testing::Values(RangeCase{"AllPages", QPrinter::AllPages, 0, 0, 5, PageRange{0, 4}},
                      RangeCase{"FirstPage", QPrinter::PageRange, 1, 1, 5, PageRange{0, 0}},
                      RangeCase{"PagesTwoToThree", QPrinter::PageRange, 2, 3, 5, PageRange{1, 2}},
                      RangeCase{"LastPage", QPrinter::PageRange, 5, 5, 5, PageRange{4, 4}},
                      RangeCase{"PastTheEndIsCut", QPrinter::PageRange, 4, 9, 5, PageRange{3, 4}},
                      RangeCase{"WhollyPastTheEnd", QPrinter::PageRange, 7, 9, 5, std::nullopt},
                      RangeCase{"NoRangeGiven", QPrinter::PageRange, 0, 0, 5, PageRange{0, 4}},
                      RangeCase{"SelectionMeansAll", QPrinter::Selection, 2, 2, 5, PageRange{0, 4}},
                      RangeCase{"NoPages", QPrinter::AllPages, 0, 0, 0, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// A save dialog opens in the proposed file's folder when it exists, else
// in the folder given for the file's kind.
TEST(PrintQuestions, ProposedSavePathKeepsAFolderThatExists)
{
    const QString home = QString::fromStdString(test::homePath());
    // This folder is used as given: the expected paths in this test name it whether or not it
    // exists.
    const QString other = QStringLiteral("/pictures");
    // A name with no folder, or with a folder that is missing, moves to the other folder and keeps
    // only its file name.
    struct Case {
        QString file, proposed;
    } cases[] = {
        {home + "/小星星 0.gif", home + "/小星星 0.gif"},
        {home + "/gone/小星星 0.gif", "/pictures/小星星 0.gif"},
        {"作曲图片 0.gif", "/pictures/作曲图片 0.gif"},
        {"gone/作曲图片 0.gif", "/pictures/作曲图片 0.gif"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProposedSavePath(c.file, other), c.proposed) << c.file.toStdString();
}

// Each question goes through a replaceable function in printQuestions, so scripted answers stand
// in for the dialogs. AskPictureFile adds the format's extension only when the name has none: "a"
// gains ".bmp", while "b.GIF" is kept as it is, upper case and all.
TEST(PrintQuestions, ScriptedAnswersStandInForTheDialogs)
{
    PrintQuestions& q = printQuestions();
    q.pageNumberOffset = [] { return std::optional<long>(4); };
    q.printerInstalled = [] { return true; };
    q.printerDialog = [](QPrinter&, long count) { return std::optional<PageRange>(PageRange{1, count - 1}); };
    q.pictureFile = [](const std::string& name, PictureFormat) { return std::optional<std::string>("/p/" + name); };
    QPrinter printer;
    EXPECT_EQ(AskPageNumberOffset(), 4);
    EXPECT_TRUE(PrinterInstalled());
    EXPECT_EQ(AskPrinterPages(printer, 3), (PageRange{1, 2}));
    EXPECT_EQ(AskPictureFile("a", PictureFormat::Bmp), "/p/a.bmp");
    EXPECT_EQ(AskPictureFile("b.GIF", PictureFormat::Gif), "/p/b.GIF");
}

}  // namespace
}  // namespace sonorel
