// Print and preview runs of the page printer, drawn on recording pages: the
// pages drawn and the jobs sent, the page numbers and file name on them, the
// title on the first page only, the questions asked, and the screen state
// put back however a run ends.

#include "render/print_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "drawing_defaults.h"
#include "model/drawing_state.h"
#include "model/score_file.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "render/glyph_cache.h"
#include "render/glyph_table.h"
#include "render/layout_zoom.h"
#include "render/output_primitives.h"
#include "render/recording_canvas.h"
#include "support/test_env.h"
#include "uitext/messages.h"
#include "uitext/print_messages.h"

namespace sonorel {
namespace {

// Pages on recording canvases that answer as a printer does.
class RecordingOutput : public PageOutput {
public:
    // Fails like a printer that cannot start a page: when failAtPage equals the number of pages
    // already begun, it sets the error and returns null. Otherwise it begins a recording page,
    // which pages keeps owning.
    Canvas* beginPage(QString* error) override
    {
        if (static_cast<int>(pages.size()) == failAtPage) {
            *error = QStringLiteral("paper jam");
            return nullptr;
        }
        pages.push_back(std::make_unique<RecordingCanvas>(2.4, true));
        return pages.back().get();
    }
    // Every ended page counts as one job.
    bool endPage(QString*) override
    {
        ++jobs;
        return true;
    }
    // With failFinish set, the run cannot finish and is told "disk full".
    bool finish(QString* error) override
    {
        if (failFinish)
            *error = QStringLiteral("disk full");
        return !failFinish;
    }

    // The texts drawn on one page, in drawing order; pages.at throws for a page that was never
    // begun.
    std::vector<QString> texts(std::size_t page) const
    {
        std::vector<QString> out;
        for (const CanvasOp& op : pages.at(page)->ops(CanvasOp::Kind::Text))
            out.push_back(op.text);
        return out;
    }
    // The first text operation equal to wanted, or null when there is none; tests read its
    // position from at.
    const CanvasOp* text(std::size_t page, const QString& wanted) const
    {
        for (const CanvasOp& op : pages.at(page)->ops())
            if (op.kind == CanvasOp::Kind::Text && op.text == wanted)
                return &op;
        return nullptr;
    }

    std::vector<std::unique_ptr<RecordingCanvas>> pages;
    int jobs = 0;
    // -1 never equals a page count, so by default every page begins.
    int failAtPage = -1;
    bool failFinish = false;
};

class PrintRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageTexts();
        ResetScoreDefaults();
        test::SetUpDrawingDefaults();
        scoreHeader().scoreTitle = "小星星";
        scoreHeader().pageOrientation = "纵向";
        ScoreTables& t = tables();
        // Identity line maps, so each line is drawn as itself.
        for (long d = 0; d < 100; ++d)
            t.lineMap[d] = t.lineMap2[d] = static_cast<std::int32_t>(d);
        // Sixteen lines make two pages of eight, as the preview tests expect.
        useLines(16);
        // Zero paper offsets keep the expected page positions exact.
        layoutValues().paperOffsetX = 0;
        layoutValues().paperOffsetY = 0;
        settings()[S::firstVisibleLine] = 3;
        layoutMetrics().LineSpacing = 1440;
        drawingTargets().OutputDevice = &screenPage;
        // Records every box shown; none is scripted.
        answers = &answerMessageBoxes();
        // The lines of these scores all count as holding music, as the
        // layout pass marks them; pages of blank lines have tests of their own.
        printServices().compileForLayout = [this] {
            ++compiles;
            EXPECT_EQ(drawingState().Printing, 1);
            markLinesWithMusic(0, settings().whole(S::lastLineIndex));
        };
    }

    // What the layout pass writes into the line-start cell of a line with notes.
    static void markLinesWithMusic(long from, long to)
    {
        ScoreGrid& g = grid();
        for (long line = from; line <= to; ++line)
            g.at(g.firstColumn() - 1, Row::Structure, line).velocity = 1;
    }

    void useLines(long lines)
    {
        // Grows the grid only when it is too small, with 17 lines to spare but never past
        // maxUpperLine. lastLineIndex is one less than the count, so useLines(16) stores 15.
        if (grid().upperLine() < lines + 1) {
            ASSERT_TRUE(grid().resizeLines(std::min(static_cast<int>(lines + 17), ScoreGrid::maxUpperLine)));
        }
        settings()[S::lastLineIndex] = static_cast<float>(lines - 1);
    }

    // A printer run with scripted questions: offset answers the page-number question, with nullopt
    // standing for a cancel. pages answers the printer dialog, which also records how many pages
    // it was offered.
    PrintRun printing(std::optional<PageRange> pages, std::optional<long> offset = 0)
    {
        PrintRun run;
        run.mode = OutputMode::Printer;
        run.output = &output;
        run.askPageNumberOffset = [offset] { return offset; };
        run.choosePages = [this, pages](long count) {
            offeredPages = count;
            return pages;
        };
        return run;
    }

    // A preview sets no page chooser, and asking it for a page-number offset records a test
    // failure.
    PrintRun preview()
    {
        PrintRun run;
        run.mode = OutputMode::Preview;
        run.output = &output;
        run.askPageNumberOffset = [] {
            ADD_FAILURE() << "the preview asks no page number";
            return std::optional<long>();
        };
        return run;
    }

    // The screen state every run ends with.
    void expectScreenState()
    {
        EXPECT_EQ(drawingState().Printing, 0);
        EXPECT_EQ(drawingTargets().OutputDevice, &screenPage);
        EXPECT_EQ(settings()[S::firstVisibleLine], 3);
        EXPECT_EQ(settings()[S::printingNow], 0);
        EXPECT_EQ(settings()[S::errorCheckMode], 0);
        EXPECT_EQ(layoutMetrics().LineSpacing, 1440);
        EXPECT_EQ(tables().lines[0].height, 1440);
        const ScoreGrid& g = grid();
        for (long line = 0; line <= settings().whole(S::lastLineIndex); ++line)
            ASSERT_EQ(g.get(g.firstColumn() - 1, Row::Structure, line).velocity, 0) << line;
    }

    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> out;
        for (const AskedBox& b : answers->asked)
            out.push_back(b.text);
        return out;
    }

    // The output device outside a run; each run must hand it back.
    RecordingCanvas screenPage;
    RecordingOutput output;
    MessageBoxAnswerer* answers = nullptr;
    long offeredPages = 0;
    int compiles = 0;
};

// Preview page 1 of two draws only that page. Its number " 第 2页" sits at y 16845 - 1245, the A4
// portrait height less its top margin.
TEST_F(PrintRunTest, ThePreviewDrawsExactlyThePreviewPage)
{
    settings()[S::previewPage] = 1;
    const PrintOutcome outcome = PrintScore(preview());
    EXPECT_EQ(outcome.status, PrintOutcome::Status::Done);
    EXPECT_EQ(outcome.pageCount, 2);
    ASSERT_EQ(output.pages.size(), 1u);
    EXPECT_EQ(compiles, 1);
    const CanvasOp* number = output.text(0, QStringLiteral(" 第 2页"));
    ASSERT_NE(number, nullptr);
    EXPECT_DOUBLE_EQ(number->at[0], 5220);
    EXPECT_DOUBLE_EQ(number->at[1], 16845 - 1245);
    EXPECT_EQ(output.text(0, QStringLiteral("小星星")), nullptr);  // the title is on page 1 only
    EXPECT_EQ(drawingState().CurrentPage, 1);
    EXPECT_EQ(printState().PageCount, 2);
    expectScreenState();
    EXPECT_TRUE(answers->asked.empty());
}

TEST_F(PrintRunTest, APreviewPagePastTheLastShowsTheLastPage)
{
    // A preview page of 9 in a two-page score is cut to 1, the last page, and stored back.
    settings()[S::previewPage] = 9;
    PrintScore(preview());
    EXPECT_EQ(settings()[S::previewPage], 1);
    ASSERT_EQ(output.pages.size(), 1u);
    EXPECT_NE(output.text(0, QStringLiteral(" 第 2页")), nullptr);
}

// Lines the layout pass finds without music draw nothing on paper; a page of
// only such lines is neither printed nor counted, while the pages kept keep
// their lines. Seventeen lines make three pages of 0-7, 8-15 and 16.
TEST_F(PrintRunTest, APageOnWhichNoLineDrawsIsNoPage)
{
    struct Case {
        const char* name;
        std::vector<long> musicLines;
        std::function<void()> alsoOnBlankLines;
        std::vector<long> pageFirstLines;
    };
    const std::vector<Case> cases{
        {"music on every page", {0, 8, 16}, {}, {0, 8, 16}},
        {"empty lines after the music", {0, 1, 2, 3}, {}, {0}},
        {"a page of empty lines between music", {0, 16}, {}, {0, 16}},
        {"no music at all: the title page stays", {}, {}, {0}},
        {"bar lines alone draw nothing",
         {0},
         [] {
             grid().at(10, Row::Structure, 9).符号类别 = Sym::BarLine;
             grid().at(10, Row::Counter, 9).符号类别 = 1;
         },
         {0}},
        {"a lyric on an empty line is drawn", {0}, [] { tables().lineLyrics[9] = "歌词"; }, {0, 8}},
        {"a free text on an empty line is drawn",
         {0},
         [] {
             grid().at(10, 12, 17 - 1).符号类别 = 90;
             grid().at(10, Row::Counter, 17 - 1).符号类别 = 1;
         },
         {0, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh score, so marks and symbols from the previous case cannot
        // keep a page.
        ResetScoreDefaults();
        test::SetUpDrawingDefaults();
        ScoreTables& t = tables();
        for (long d = 0; d < 100; ++d)
            t.lineMap[d] = t.lineMap2[d] = static_cast<std::int32_t>(d);
        useLines(17);
        layoutMetrics().LineSpacing = 1440;
        if (c.alsoOnBlankLines)
            c.alsoOnBlankLines();
        printServices().compileForLayout = [&c] {
            for (long line : c.musicLines)
                markLinesWithMusic(line, line);
        };
        output = RecordingOutput();
        // Pages 0 to 9 are more than any case has; the run prints only the pages that exist.
        const PrintOutcome outcome = PrintScore(printing(PageRange{0, 9}));
        ASSERT_EQ(outcome.pageCount, static_cast<long>(c.pageFirstLines.size()));
        // The dialog is offered the counted pages, so pages of blank lines are dropped before it
        // is asked.
        EXPECT_EQ(offeredPages, outcome.pageCount);
        EXPECT_EQ(printState().PageCount, outcome.pageCount);
        ASSERT_EQ(output.pages.size(), c.pageFirstLines.size());
        for (std::size_t i = 0; i < c.pageFirstLines.size(); ++i) {
            EXPECT_EQ(drawingState().PageTable[static_cast<long>(i)].firstLine, c.pageFirstLines[i]) << i;
            EXPECT_NE(output.text(i, QStringLiteral(" 第 %1页").arg(i + 1)), nullptr) << i;
        }
    }
}

// Pages 1 and 2 of three with offset 4 print as page index + 1 + 4, so 6 and 7. Each page ends as
// a job of its own.
TEST_F(PrintRunTest, PrintingSendsEveryChosenPageAsAJobOfItsOwn)
{
    useLines(17);  // three pages
    const PrintOutcome outcome = PrintScore(printing(PageRange{1, 2}, 4));
    EXPECT_EQ(offeredPages, 3);
    EXPECT_EQ(outcome.status, PrintOutcome::Status::Done);
    EXPECT_EQ(outcome.pagesDrawn, 2);
    EXPECT_EQ(output.jobs, 2);
    ASSERT_EQ(output.pages.size(), 2u);
    EXPECT_NE(output.text(0, QStringLiteral(" 第 6页")), nullptr);  // offset 4 + page 2
    EXPECT_NE(output.text(1, QStringLiteral(" 第 7页")), nullptr);
    EXPECT_EQ(compiles, 1);  // one compile serves every page
    EXPECT_EQ(printState().PageNumberOffset, 4);
    expectScreenState();
}

TEST_F(PrintRunTest, TheFirstPageHasTheTitleAndACancelledOffsetCountsFromOne)
{
    // A cancelled offset (nullopt) numbers pages as offset 0 does, from 1.
    PrintScore(printing(PageRange{0, 1}, std::nullopt));
    ASSERT_EQ(output.pages.size(), 2u);
    EXPECT_NE(output.text(0, QStringLiteral(" 第 1页")), nullptr);
    EXPECT_NE(output.text(0, QStringLiteral("小星星")), nullptr);
    EXPECT_EQ(output.text(1, QStringLiteral("小星星")), nullptr);
    EXPECT_NE(output.text(1, QStringLiteral(" 第 2页")), nullptr);
}

TEST_F(PrintRunTest, ANegativeOffsetPrintsAMinusSign)
{
    // With offset -5, page index 0 becomes 0 + 1 - 5 = -4, and its minus sign takes the blank's
    // place.
    PrintScore(printing(PageRange{0, 0}, -5));
    EXPECT_NE(output.text(0, QStringLiteral(" 第-4页")), nullptr);
}

TEST_F(PrintRunTest, CancellingThePrinterDialogPrintsNothingAndRestoresTheScreen)
{
    const PrintOutcome outcome = PrintScore(printing(std::nullopt));
    EXPECT_EQ(outcome.status, PrintOutcome::Status::Cancelled);
    EXPECT_TRUE(output.pages.empty());
    EXPECT_EQ(compiles, 1);  // the pages were counted before the dialog
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"打印被取消，请不要再次取消！"});
    expectScreenState();
}

// The device refusing page 2 after page 1 was drawn gives pagesDrawn 1 and names page 2 in the
// message. A failed finish comes after both pages were drawn, so it gives 2. Failures before any
// page give 0.
TEST_F(PrintRunTest, AFailureOnTheWayStopsTheRunRestoresTheScreenAndSaysWhy)
{
    struct Case {
        const char* name;
        std::function<void(RecordingOutput&, PrintRun&)> breakIt;
        long pagesDrawn;
        std::string message;
    };
    const std::vector<Case> cases{
        {"the device refuses a page", [](RecordingOutput& o, PrintRun&) { o.failAtPage = 1; }, 1,
         "打印出错，已停止打印（第 2 页）：paper jam"},
        {"the layout pass throws",
         [](RecordingOutput&, PrintRun&) {
             printServices().compileForLayout = [] { throw std::out_of_range("grid index 99999"); };
         },
         0, "打印出错，没有完成打印：grid index 99999"},
        {"the output cannot be finished", [](RecordingOutput& o, PrintRun&) { o.failFinish = true; }, 2,
         "打印出错，没有完成打印：disk full"},
        {"the printer dialog throws",
         [](RecordingOutput&, PrintRun& run) {
             run.choosePages = [](long) -> std::optional<PageRange> { throw std::runtime_error("no dialog"); };
         },
         0, "打印出错，没有完成打印：no dialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Output, boxes and the layout service are reset for each case, since breakIt may replace
        // the service.
        output = RecordingOutput();
        answers->asked.clear();
        printServices().compileForLayout = [] { markLinesWithMusic(0, settings().whole(S::lastLineIndex)); };
        PrintRun run = printing(PageRange{0, 1});
        c.breakIt(output, run);
        const PrintOutcome outcome = PrintScore(run);
        EXPECT_EQ(outcome.status, PrintOutcome::Status::Failed);
        EXPECT_EQ(outcome.pagesDrawn, c.pagesDrawn);
        EXPECT_EQ(shownTexts(), std::vector<std::string>{c.message});
        expectScreenState();
    }
}

TEST_F(PrintRunTest, TheSixteenKClassShiftsEveryPageByThePaperShift)
{
    // In paper class 1 with a paperOffsetY of -200, the page number lands at x 5020, and
    // pageShiftX still holds 30 after the run.
    settings()[S::paperClass] = 1;
    layoutValues().paperOffsetY = -200;
    layoutValues().pageShiftX = 30;
    PrintScore(printing(PageRange{0, 0}));
    const CanvasOp* number = output.text(0, QStringLiteral(" 第 1页"));
    ASSERT_NE(number, nullptr);
    EXPECT_DOUBLE_EQ(number->at[0], 5020);
    EXPECT_EQ(layoutValues().pageShiftX, 30);
}

TEST_F(PrintRunTest, PrintedLinesGetThePapersExtraSpacingOnlyWhileThePagesAreDrawn)
{
    // The paperOffsetX of 500 is added to the line spacing while the pages are laid out: 1440 +
    // 500 = 1940. With the wider spacing, 16 lines take three pages instead of two, and the
    // spacing is back at 1440 afterwards.
    layoutValues().paperOffsetX = 500;
    long spacingSeen = 0;
    printServices().compileForLayout = [&] {
        spacingSeen = layoutMetrics().LineSpacing;
        markLinesWithMusic(0, settings().whole(S::lastLineIndex));
    };
    const PrintOutcome outcome = PrintScore(printing(PageRange{0, 0}));
    EXPECT_EQ(spacingSeen, 1940);
    EXPECT_EQ(outcome.pageCount, 3);  // the pages are cut with the wider spacing
    expectScreenState();
}

TEST_F(PrintRunTest, TheFileNameIsPrintedWithoutFoldersAndExtension)
{
    struct Case {
        std::string path;
        QString printed;
        double x;  // centred on 5720 by the length of the file's name
    };
    settings()[S::printFileName] = 1;
    // The name is cut at its last folder separator, either slash style, and at its first dot. The
    // centring counts the name with its extension: "a.b.mjp" has 7 characters, giving x = 5720 -
    // 3.5 * 290, although only "a" is printed.
    for (const Case& c : {Case{"/home/a/乐谱/小星星", QStringLiteral("小星星"), 5720 - 1.5 * 290},
                          Case{"C:\\谱\\a.b.mjp", QStringLiteral("a"), 5720 - 3.5 * 290},
                          Case{"曲.mjp", QStringLiteral("曲"), 5720 - 2.5 * 290}}) {
        SCOPED_TRACE(c.path);
        output = RecordingOutput();
        PrintRun run = printing(PageRange{1, 1});
        run.scoreFileName = c.path;
        EXPECT_EQ(PrintScore(run).status, PrintOutcome::Status::Done);
        const CanvasOp* name = output.text(0, c.printed);
        ASSERT_NE(name, nullptr);
        EXPECT_DOUBLE_EQ(name->at[0], c.x);
        EXPECT_DOUBLE_EQ(name->at[1], 1750);
    }
}

TEST_F(PrintRunTest, HiddenPageNumbersAreLeftOut)
{
    // With page numbers hidden, no text on the page contains 页.
    settings()[S::hidePageNumbers] = 1;
    PrintScore(printing(PageRange{0, 0}));
    for (const QString& t : output.texts(0))
        EXPECT_FALSE(t.contains(QStringLiteral("页"))) << t.toStdString();
}

TEST_F(PrintRunTest, AnUnsetLinesPerPageBecomesEight)
{
    // A lines-per-page of 0 is stored back as 8 during the run.
    settings()[S::linesPerPage] = 0;
    PrintScore(preview());
    EXPECT_EQ(settings()[S::linesPerPage], 8);
}

TEST_F(PrintRunTest, AScoreLongerThanThePageTableSaysWhichLinesItCannotPrint)
{
    useLines(2016);
    scoreHeader().pageHeight = 5000;  // one line a page
    PrintScore(printing(PageRange{0, 0}));
    EXPECT_EQ(offeredPages, 2000);  // the last position has no line to show
    ASSERT_FALSE(answers->asked.empty());
    EXPECT_EQ(answers->asked.front().text, "乐谱超过了 2001 页：第 2002 行到第 2016 行没有打印。");
    EXPECT_EQ(output.pages.size(), 1u);
}

TEST_F(PrintRunTest, WithoutAnOutputTheRunFailsAndRestoresTheScreen)
{
    // With no output the run fails, yet it still restores the screen.
    PrintRun run = printing(PageRange{0, 0});
    run.output = nullptr;
    EXPECT_EQ(PrintScore(run).status, PrintOutcome::Status::Failed);
    expectScreenState();
}

// What a page holds, one text per operation, positions to a hundredth of a twip.
std::vector<std::string> PageDrawing(const RecordingCanvas& page)
{
    // One string per operation: its kind, positions to two decimals, text, font name, size,
    // boldness, width and colour. Pages from two runs can then be compared line by line.
    std::vector<std::string> out;
    for (const CanvasOp& op : page.ops()) {
        QString line = QString::number(static_cast<int>(op.kind));
        for (double v : op.at)
            line += u' ' + QString::number(v, 'f', 2);
        line += QStringLiteral(" '%1' %2 %3 %4 %5 %6")
                    .arg(op.text, op.font.name)
                    .arg(op.font.size, 0, 'f', 2)
                    .arg(op.font.bold)
                    .arg(op.width)
                    .arg(op.colour.name());
        out.push_back(line.toStdString());
    }
    return out;
}

// A score with numbered and staff lines, drawn after a zoom: every printed
// page and the preview page hold what they hold at zoom 1, and the screen
// keeps its zoom, its zoomed sizes and its glyph cache.
TEST_F(PrintRunTest, PagesAreTheSameWhateverTheScreenZoom)
{
    ResetScoreDefaults();
    test::SetUpDrawingDefaults();
    // A score file with numbered and staff lines, so both kinds of line are drawn.
    ASSERT_TRUE(LoadScoreFile(test::dataPath("staff_mixed.mjp")).ok);
    ScoreTables& t = tables();
    for (long d = 0; d < 200; ++d)
        t.lineMap[d] = static_cast<std::int32_t>(d);
    // The screen picture is the recording screen page, so the runs can be seen to leave it alone.
    drawingTargets().Pic0 = &screenPage;
    printServices().compileForLayout = [] { markLinesWithMusic(0, settings().whole(S::lastLineIndex)); };
    // Each run gets a fresh output; the pages it drew are returned as strings.
    auto drawn = [this](PrintRun run) {
        output = RecordingOutput();
        EXPECT_EQ(PrintScore(run).status, PrintOutcome::Status::Done);
        std::vector<std::vector<std::string>> pages;
        for (const auto& page : output.pages)
            pages.push_back(PageDrawing(*page));
        return pages;
    };
    // Two runs, printing every page and then the preview, so output ends holding the preview's
    // single page.
    const auto runs = [&] {
        return std::vector<std::vector<std::vector<std::string>>>{drawn(printing(PageRange{0, 99})), drawn(preview())};
    };
    // The baseline drawn at zoom 1.
    ASSERT_TRUE(ZoomLayout(1));
    const auto atOne = runs();
    ASSERT_GE(atOne[0].size(), 1u);
    ASSERT_EQ(output.pages.size(), 1u);  // the preview's
    ASSERT_FALSE(output.pages[0]->ops(CanvasOp::Kind::MusicGlyph).empty());  // notes are on the page
    // Zoom 1 again first: a run prints what the run before it printed.
    for (double zoom : {1.0, 0.5, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(zoom);
        ASSERT_TRUE(ZoomLayout(zoom));
        // Snapshots the screen's zoomed layout and the treble clef's cached rectangle, to check
        // after the runs that printing disturbed neither.
        const ZoomedLayout screen = KeepZoomedLayout();
        const GlyphCacheRect clef = glyphCache().rect(Glyph::TrebleClef);
        const auto atZoom = runs();
        ASSERT_EQ(atZoom.size(), atOne.size());
        for (std::size_t run = 0; run < atOne.size(); ++run) {
            ASSERT_EQ(atZoom[run].size(), atOne[run].size()) << "pages of run " << run;
            for (std::size_t page = 0; page < atOne[run].size(); ++page) {
                const auto& want = atOne[run][page];
                const auto& got = atZoom[run][page];
                // The first differing operation of the two pages goes into the failure message.
                const auto differ = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
                EXPECT_TRUE(differ.first == want.end() && differ.second == got.end())
                    << "run " << run << ", page " << page << ": "
                    << (differ.first != want.end() ? *differ.first : "(end)") << " | "
                    << (differ.second != got.end() ? *differ.second : "(end)");
            }
        }
        const ZoomedLayout after = KeepZoomedLayout();
        EXPECT_EQ(after.zoom, screen.zoom);
        EXPECT_EQ(after.pageWidth, screen.pageWidth);
        EXPECT_EQ(after.lineWidth, screen.lineWidth);
        EXPECT_EQ(after.columnStep, screen.columnStep);
        EXPECT_EQ(after.rowStep, screen.rowStep);
        EXPECT_EQ(after.fonts, screen.fonts);
        EXPECT_EQ(after.penWidths, screen.penWidths);
        EXPECT_EQ(glyphCache().rect(Glyph::TrebleClef).width, clef.width);
        EXPECT_EQ(drawingState().Printing, 0);
    }
}

// A number that is not negative gets a blank before it, while a negative number's minus sign takes
// the blank's place.
TEST(PageNumberText, BlankOrdinalSignedNumberPage)
{
    SetMessageTexts();
    EXPECT_EQ(PageNumberText(1), QStringLiteral(" 第 1页"));
    EXPECT_EQ(PageNumberText(12), QStringLiteral(" 第 12页"));
    EXPECT_EQ(PageNumberText(-3), QStringLiteral(" 第-3页"));
}

}  // namespace
}  // namespace sonorel
