// The print commands on a fixture score, as the program runs them: printing
// with no printer installed goes to a PDF file of the expected pages, whose
// pictures are written to the test output for looking at; cancelling prints
// nothing; the preview shows a page; universal print after a cancelled
// dialog prints nothing.

#include "app/print_commands.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/document.h"
#include "app/drawing_links.h"
#include "app/file_commands.h"
#include "app/midi_import_command.h"
#include "app/view_commands.h"
#include "dialogs/score_dialogs_install.h"
#include "dialogs/small_score_dialogs.h"
#include "dialogs/voice_dialogs.h"
#include "edit/line_maps.h"
#include "marks/mark_metrics.h"
#include "model/drawing_state.h"
#include "model/view_hooks.h"
#include "model/layout_metrics.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/text_helpers.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "platform/message_box.h"
#include "render/drawing_services.h"
#include "render/page_pictures.h"
#include "render/print_preview_window.h"
#include "render/print_questions.h"
#include "render/paper_sizes.h"
#include "render/print_score.h"
#include "render/program_fonts.h"
#include "support/test_env.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

const char* fixture = "print_little_star.mjp";

QString PdfPages(const std::string& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    p.waitForFinished(10000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed();
    return {};
}

// The pages of a PDF as pictures at 60 dots per inch, kept in the test output.
std::vector<QImage> PdfPictures(const std::string& pdf, const std::string& prefix)
{
    // Pages of an earlier run would be read as pages of this one.
    for (int i = 1; QFile::remove(QString::fromStdString(prefix) + QStringLiteral("-%1.png").arg(i)); ++i) {
    }
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                          QString::fromStdString(pdf), QString::fromStdString(prefix)});
    p.waitForFinished(30000);
    std::vector<QImage> pages;
    for (int i = 1;; ++i) {
        QImage page(QString::fromStdString(prefix) + QStringLiteral("-%1.png").arg(i));
        if (page.isNull())
            break;
        pages.push_back(page.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// The rows of a picture that hold ink (anything darker than light grey).
std::vector<int> InkRows(const QImage& page)
{
    std::vector<int> rows;
    for (int y = 0; y < page.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (qGray(line[x]) < 160) {
                rows.push_back(y);
                break;
            }
    }
    return rows;
}

class PrintCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageTexts();
        InstallDrawingServices();
        LinkDrawingServices();
        RegisterProgramFonts();
        InitZoom();
        InitializeProgram();
        InstallPrintServices();
        ResetScoreDefaults();
        ASSERT_TRUE(LoadScoreFile(test::dataPath(fixture)).ok);
        document().ScoreFileName = test::dataPath(fixture);
        answers = &answerMessageBoxes();
        PrintQuestions& q = printQuestions();
        q.printerInstalled = [] { return false; };
        q.pageNumberOffset = [] { return std::optional<long>(0); };
        q.pdfFile = [this](const std::string& suggested) -> std::optional<std::string> {
            suggestedPdf = suggested;
            return pdfAnswer;
        };
        viewHooks().redrawScore = [this] { ++screenRedraws; };
    }

    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> out;
        for (const AskedBox& b : answers->asked)
            out.push_back(b.text);
        return out;
    }

    MessageBoxAnswerer* answers = nullptr;
    std::optional<std::string> pdfAnswer = test::homePath() + "/小星星.pdf";
    std::string suggestedPdf;
    int screenRedraws = 0;
};

// The preview's page pictures are proposed where the PDF is: beside the
// score's file under its name; a score with no file yet gets its title, and
// the PDF too.
TEST_F(PrintCommands, PagePicturesAreProposedBesideTheScoreAsThePdfIs)
{
    const QDir folder = QFileInfo(QString::fromStdString(test::dataPath(fixture))).absoluteDir();
    EXPECT_EQ(ProposedPagePicture(1, PictureFormat::Bmp),
              folder.filePath(QStringLiteral("print_little_star 1.bmp")).toStdString());
    document().ScoreFileName = ".mus";  // imported from a file with no name: no file yet
    scoreHeader().scoreTitle = "小星星";
    EXPECT_EQ(ProposedPagePicture(0, PictureFormat::Gif), "小星星 0.gif");
    pdfAnswer = std::nullopt;
    EXPECT_FALSE(PrecisePrintCommand());
    EXPECT_EQ(suggestedPdf, "小星星");
}

TEST_F(PrintCommands, WithNoPrinterTheScoreGoesToAPdfFileOfItsPages)
{
    ASSERT_TRUE(PrecisePrintCommand());
    // Proposed beside the score, under the score's name.
    EXPECT_EQ(suggestedPdf, QFileInfo(QString::fromStdString(test::dataPath(fixture)))
                                .absoluteDir()
                                .filePath(QStringLiteral("print_little_star.pdf"))
                                .toStdString());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"已经保留到" + *pdfAnswer});
    EXPECT_EQ(PdfPages(*pdfAnswer), QStringLiteral("3"));
    EXPECT_EQ(drawingState().Printing, 0);
    EXPECT_GE(screenRedraws, 1);

    const std::vector<QImage> pages = PdfPictures(*pdfAnswer, test::outputPath("print_little_star"));
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage& page = pages[i];
        EXPECT_EQ(page.size(), QSize(496, 702));  // A4 at 60 dots per inch
        const std::vector<int> ink = InkRows(page);
        ASSERT_FALSE(ink.empty());
        // The page number is the lowest ink, near the bottom edge (its top
        // at 15600 twips, 650 dots), well apart from the music above it.
        EXPECT_GE(ink.back(), 650);
        EXPECT_LE(ink.back(), 675);
        int gap = 0;
        for (std::size_t k = 1; k < ink.size(); ++k)
            if (ink[k] >= 640)
                gap = std::max(gap, ink[k] - ink[k - 1]);
        EXPECT_GE(gap, 15) << "the music reaches down to the page number";
        // The title is only on the first page, above the first line.
        const bool titleBand = std::any_of(ink.begin(), ink.end(), [](int y) { return y >= 40 && y < 75; });
        EXPECT_EQ(titleBand, i == 0);
    }
}

// Scores whose lines after the music are empty: those lines draw nothing on
// paper, so they make no page of their own.
TEST_F(PrintCommands, EmptyLinesAfterTheMusicMakeNoBlankPage)
{
    for (const char* name : {"draw_one_voice.mjp", "draw_four_voices.mjp"}) {
        SCOPED_TRACE(name);
        const std::string path = test::dataPath(name);
        auto printed = [&](const std::string& stem) {
            ResetScoreDefaults();
            EXPECT_TRUE(LoadScoreFile(path).ok);
            document().ScoreFileName = path;
            pdfAnswer = test::homePath() + "/" + stem + ".pdf";
            EXPECT_TRUE(PrecisePrintCommand());
            return PdfPictures(*pdfAnswer, test::outputPath(stem));
        };
        const std::string stem(name, std::string(name).size() - 4);
        const std::vector<QImage> pages = printed(stem + "_printed");
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(printState().PageCount, 1);
        // The first page is the one printed before the empty lines made a
        // second page.
        const QImage before(QString::fromStdString(test::dataPath(std::string("print_") + stem + "_page1.png")));
        EXPECT_TRUE(pages[0] == before.convertToFormat(QImage::Format_RGB32));
    }
}

// Lines whose texts hold nothing but blanks and line breaks (what an older
// file's empty lines become once converted) put nothing on paper either.
TEST_F(PrintCommands, LinesWithBlankTextsMakeNoBlankPage)
{
    const std::string path = test::dataPath("draw_one_voice.mjp");
    ASSERT_TRUE(LoadScoreFile(path).ok);
    document().ScoreFileName = path;
    const long last = settings().whole(S::lastLineIndex);
    ASSERT_GT(last, 8);
    for (long line = 1; line <= last; ++line)
        if (tables().lineLyrics[line].empty())
            tables().lineLyrics[line] = line % 2 ? NormaliseLines("") : std::string(" \r\n\u3000\r\n\t");
    pdfAnswer = test::homePath() + "/blank_texts.pdf";
    ASSERT_TRUE(PrecisePrintCommand());
    EXPECT_EQ(printState().PageCount, 1);
    EXPECT_EQ(PdfPages(*pdfAnswer), QStringLiteral("1"));
}

// The grid lines on each page of the last run's page table, which the
// paper, the PDF, the preview and its pictures all draw.
std::vector<std::vector<long>> PagedLines()
{
    std::vector<std::vector<long>> pages;
    const DrawingState& d = drawingState();
    for (long page = 0; page < printState().PageCount; ++page) {
        std::vector<long> lines;
        for (long p = d.PageTable[page].firstLine; p < d.PageTable[page].breakLine; ++p)
            lines.push_back(LineAtPosition(p));
        pages.push_back(lines);
    }
    return pages;
}

// A six-voice score printed as parts (分谱输出 with voices unticked): the
// pages hold each shown line exactly once, in order, no hidden line, and
// whole systems to a page; the preview pages are the printed ones.
TEST_F(PrintCommands, APartWithVoicesHiddenPrintsEachShownLineOnceInWholeSystems)
{
    ASSERT_TRUE(ImportMidiPath(test::dataPath("print_six_voices.mid")));
    ASSERT_EQ(settings().voices(), 6);
    const long last = settings().whole(S::lastLineIndex);
    struct Case {
        std::string name;
        std::vector<int> shown;
    };
    // Every voice first: the display map then reaches its furthest, as on
    // the screen before the voices are unticked.
    const Case cases[] = {{"every voice", {0, 1, 2, 3, 4, 5}},
                          {"voice 6 alone", {5}},
                          {"voices 1 and 4", {0, 3}},
                          {"all but voice 6", {0, 1, 2, 3, 4}},
                          {"voices 2, 3 and 5", {1, 2, 4}},
                          {"voice 1 alone", {0}}};
    std::size_t systemsWithMusic = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto isShown = [&](long line) { return std::ranges::count(c.shown, static_cast<int>(line % 6)) > 0; };
        PartOutputDialog dialog;
        for (int v = 0; v < 6; ++v)
            dialog.Check1[static_cast<std::size_t>(v)]->setChecked(isShown(v));
        ASSERT_TRUE(dialog.apply());
        BuildLineMaps();  // as the screen's redraw does

        pdfAnswer = test::homePath() + "/six_voices.pdf";
        ASSERT_TRUE(PrecisePrintCommand());
        const std::vector<std::vector<long>> pages = PagedLines();
        EXPECT_EQ(PdfPages(*pdfAnswer), QString::number(pages.size()));
        std::vector<long> printed;
        for (std::size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE(page);
            ASSERT_FALSE(pages[page].empty());
            // A page begins a system and ends one.
            if (page > 0)
                EXPECT_NE(SystemOf(pages[page].front()), SystemOf(pages[page - 1].back()));
            printed.insert(printed.end(), pages[page].begin(), pages[page].end());
        }
        // Every voice prints the systems that hold music (the score's last
        // system may be unfinished); a part prints its lines of them all.
        if (systemsWithMusic == 0)
            systemsWithMusic = SystemOf(printed.back());
        ASSERT_GT(systemsWithMusic, 6) << "a score of several pages";
        std::vector<long> shown;
        for (long line = 0; line <= last; ++line)
            if (isShown(line))
                shown.push_back(line);
        ASSERT_GE(printed.size(), systemsWithMusic * c.shown.size());
        ASSERT_LE(printed.size(), shown.size());
        EXPECT_EQ(printed, std::vector<long>(shown.begin(), shown.begin() + static_cast<long>(printed.size())));

        PrintPreviewCommand();
        EXPECT_EQ(PagedLines(), pages);
        printPreviewWindow()->close();
    }
}

// The preview of a newly opened, imported or new score starts at its first
// page, wherever the preview of the score before was left.
TEST_F(PrintCommands, ANewScoresPreviewStartsAtItsFirstPage)
{
    const std::string manyPages = test::dataPath("print_six_voices.mid");
    struct Route {
        const char* name;
        std::function<bool()> open;
    };
    const Route routes[] = {
        {"opened", [] { return OpenScorePath(test::dataPath(fixture), false); }},
        {"imported", [&] { return ImportMidiPath(manyPages); }},
        {"new", [] {
             StartNewScore();
             return true;
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(ImportMidiPath(manyPages));
        PrintPreviewCommand();
        PrintPreviewWindow* window = printPreviewWindow();
        ASSERT_NE(window, nullptr);
        for (int k = 0; k < 3; ++k)
            window->nextPage();
        ASSERT_EQ(drawingState().CurrentPage, 3);
        window->close();

        ASSERT_TRUE(r.open());
        PrintPreviewCommand();
        EXPECT_EQ(settings()[S::previewPage], 0);
        EXPECT_EQ(drawingState().CurrentPage, 0);
        window->close();
    }
}

// Every opening of the preview starts at the first page, however the last
// one was left, also for a part of fewer pages; paging while it shows goes
// on from the page it is at.
TEST_F(PrintCommands, EveryOpeningOfThePreviewStartsAtTheFirstPage)
{
    ASSERT_TRUE(ImportMidiPath(test::dataPath("print_six_voices.mid")));
    PrintPreviewCommand();
    PrintPreviewWindow* window = printPreviewWindow();
    ASSERT_NE(window, nullptr);
    const QImage firstPage = window->picture();
    const long pages = printState().PageCount;
    ASSERT_GT(pages, 4);
    window->close();

    const auto back = [](PrintPreviewWindow& w) { w.button("Command1")->click(); };
    const auto part = [] {  // 分谱输出: voices 1 and 4
        PartOutputDialog dialog;
        for (int v = 0; v < 6; ++v)
            dialog.Check1[static_cast<std::size_t>(v)]->setChecked(v == 0 || v == 3);
        ASSERT_TRUE(dialog.apply());
        BuildLineMaps();
    };
    struct Case {
        const char* name;
        int pagesOn;  // 下页 clicks before leaving
        std::function<void(PrintPreviewWindow&)> leave;
        std::function<void()> between;
    };
    const Case cases[] = {
        {"返回", 2, back, {}},
        {"Escape", 2, [](PrintPreviewWindow& w) { w.reject(); }, {}},
        {"the close box", 3, [](PrintPreviewWindow& w) { w.close(); }, {}},
        {"the last page, then a part", static_cast<int>(pages), back, part},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintPreviewCommand();
        for (int k = 0; k < c.pagesOn; ++k)
            window->button("Command8")->click();
        ASSERT_EQ(settings()[S::previewPage], std::min<long>(c.pagesOn, pages - 1));
        c.leave(*window);
        ASSERT_FALSE(window->isVisible());
        if (c.between)
            c.between();

        PrintPreviewCommand();
        EXPECT_EQ(printPreviewWindow(), window);
        EXPECT_EQ(settings()[S::previewPage], 0);
        EXPECT_EQ(drawingState().CurrentPage, 0);
        if (!c.between)
            EXPECT_TRUE(window->picture() == firstPage);
        else
            EXPECT_GT(printState().PageCount, 1) << "a part of more than one page";
        window->button("Command8")->click();
        EXPECT_EQ(settings()[S::previewPage], 1);
        window->close();
    }
}

// The PDF carries the score's title, else the name of its file.
TEST_F(PrintCommands, ThePdfIsTitledAfterTheScore)
{
    auto pdfTitle = [](const std::string& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
        p.waitForFinished(10000);
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (line.startsWith(QStringLiteral("Title:")))
                return line.mid(6).trimmed().toStdString();
        return std::string();
    };
    scoreHeader().scoreTitle = "小星星变奏";
    ASSERT_TRUE(PrecisePrintCommand());
    EXPECT_EQ(pdfTitle(*pdfAnswer), "小星星变奏");

    scoreHeader().scoreTitle.clear();
    pdfAnswer = test::homePath() + "/untitled.pdf";
    ASSERT_TRUE(PrintPagePicture(QImage(100, 141, QImage::Format_RGB32)));
    EXPECT_EQ(pdfTitle(*pdfAnswer), "print_little_star");
}

TEST_F(PrintCommands, ACancelledPdfFilePrintsNothing)
{
    pdfAnswer = std::nullopt;
    EXPECT_FALSE(PrecisePrintCommand());
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"打印被取消，请不要再次取消！"});
    EXPECT_TRUE(QDir(QString::fromStdString(test::homePath())).entryList({QStringLiteral("*.pdf")}).isEmpty());
    EXPECT_EQ(drawingState().Printing, 0);
}

TEST_F(PrintCommands, ThePreviewShowsAPageInItsWindowInPlaceOfTheMainWindow)
{
    std::vector<bool> mainWindowShown;
    printWindowHooks().setMainWindowVisible = [&](bool on) { mainWindowShown.push_back(on); };
    settings()[S::previewPage] = 5;
    PrintPreviewCommand();
    PrintPreviewWindow* window = printPreviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(mainWindowShown, std::vector<bool>{false});
    EXPECT_EQ(settings()[S::previewPage], 0);  // a new window starts at the first page
    EXPECT_EQ(window->picture().size(), QSize(794, 1123));
    window->picture().save(QString::fromStdString(test::outputPath("print_little_star_preview.png")));
    QApplication::processEvents();
    window->grab().save(QString::fromStdString(test::outputPath("print_preview_window.png")));

    window->nextPage();
    EXPECT_EQ(settings()[S::previewPage], 1);
    EXPECT_EQ(drawingState().Printing, 0);
    window->close();
    EXPECT_EQ(mainWindowShown, (std::vector<bool>{false, false, true}));  // every page is built anew
}

// After a zoom of the screen the PDF and the preview page are those printed
// at 100%: nothing cut at the zoomed page's edge, the title centred and the
// page number in place; the screen keeps its zoom.
TEST_F(PrintCommands, PrintAndPreviewAreTheSameWhateverTheScreenZoom)
{
    struct Printed {
        std::vector<QImage> pdf;
        QImage preview;
    };
    auto printedAt = [&](const std::string& zoom) {
        SCOPED_TRACE(zoom);
        EXPECT_TRUE(ApplyZoomText(zoom, 0));
        const std::string stem = "print_little_star_at_" + zoom.substr(0, zoom.size() - 1);
        pdfAnswer = test::homePath() + "/" + stem + ".pdf";
        EXPECT_TRUE(PrecisePrintCommand());
        Printed p{PdfPictures(*pdfAnswer, test::outputPath(stem)), {}};
        EXPECT_EQ(PreviewPictureSize(), QSize(794, 1123));  // the preview window is sized for this page
        PrintPreviewCommand();
        p.preview = printPreviewWindow()->picture();
        EXPECT_EQ(layoutMetrics().ZoomScale, std::stod(zoom) / 100);
        return p;
    };
    const Printed full = printedAt("100%");
    ASSERT_EQ(full.pdf.size(), 3u);
    for (const std::string zoom : {"200%", "50%", "150%"}) {
        SCOPED_TRACE(zoom);
        const Printed zoomed = printedAt(zoom);
        ASSERT_EQ(zoomed.pdf.size(), full.pdf.size());
        for (std::size_t i = 0; i < full.pdf.size(); ++i)
            EXPECT_TRUE(zoomed.pdf[i] == full.pdf[i]) << "PDF page " << i + 1;
        EXPECT_TRUE(zoomed.preview == full.preview);
    }
}

// A score whose file has its own page, margins, fonts and line distance
// prints as the file says after any zoom of the screen (in and back to 100%,
// an odd zoom of the zoom box) and when it was opened on a zoomed screen;
// the screen shows it at its zoom.
TEST_F(PrintCommands, AScoresOwnPageAndFontsPrintTheSameAfterAnyZoom)
{
    const std::string own = test::dataPath("score_own_layout.mjp");
    struct Printed {
        std::vector<QImage> pdf;
        QImage preview;
    };
    auto printed = [&](const std::string& stem) {
        pdfAnswer = test::homePath() + "/" + stem + ".pdf";
        EXPECT_TRUE(PrecisePrintCommand());
        Printed p{PdfPictures(*pdfAnswer, test::outputPath(stem)), {}};
        PrintPreviewCommand();
        p.preview = printPreviewWindow()->picture();
        return p;
    };
    ASSERT_TRUE(OpenScorePath(own));
    const Printed asFiled = printed("own_layout_at_100");
    ASSERT_FALSE(asFiled.pdf.empty());
    EXPECT_EQ(asFiled.pdf[0].size(), QSize(461, 615));  // 16K at 60 dots per inch, not A4

    struct Step {
        const char* what;
        std::function<void()> act;
        double zoom;
    };
    const Step steps[] = {
        {"zoomed in and back", [] { ApplyZoomText("150%", 0), ApplyZoomText("100%", 0); }, 1},
        {"zoom box", [] { ApplyZoomText("137%", 0); }, 1.37},
        {"opened while zoomed", [&] { ApplyZoomText("175%", 0), OpenScorePath(own); }, 1.75},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const ScoreHeader& h = scoreHeader();
        EXPECT_FLOAT_EQ(layoutMetrics().ZoomScale, static_cast<float>(step.zoom));
        EXPECT_EQ(h.pageWidth, roundEven(step.zoom * 11060));
        EXPECT_EQ(h.pageLeftMargin, roundEven(step.zoom * 390));
        EXPECT_FLOAT_EQ(h.font(FontSlotNo::Title).size, static_cast<float>(step.zoom * 24));
        const Printed now = printed("own_layout_" + std::to_string(std::lround(step.zoom * 100)));
        ASSERT_EQ(now.pdf.size(), asFiled.pdf.size());
        for (std::size_t i = 0; i < now.pdf.size(); ++i)
            EXPECT_TRUE(now.pdf[i] == asFiled.pdf[i]) << "PDF page " << i + 1;
        EXPECT_TRUE(now.preview == asFiled.preview);
    }
}

TEST_F(PrintCommands, ARefreshOfAnOpenPreviewNeitherShowsItNorHidesTheMainWindow)
{
    int hides = 0;
    printWindowHooks().setMainWindowVisible = [&](bool) { ++hides; };
    settings()[S::previewRefreshing] = 1;
    PrintPreviewCommand();
    EXPECT_FALSE(printPreviewWindow()->isVisible());
    EXPECT_EQ(hides, 0);
}

TEST_F(PrintCommands, UniversalPrintPrintsThePagePictureOnlyWhenTheDialogWasAnswered)
{
    const QImage picture(100, 141, QImage::Format_RGB32);
    pdfAnswer = std::nullopt;
    EXPECT_FALSE(PrintPagePicture(picture));
    EXPECT_TRUE(shownTexts().empty());

    pdfAnswer = test::homePath() + "/page.pdf";
    EXPECT_TRUE(PrintPagePicture(picture));
    EXPECT_EQ(PdfPages(*pdfAnswer), QStringLiteral("1"));
}

TEST_F(PrintCommands, UniversalPrintFromTheMenuHintsThenPreviews)
{
    UniversalPrintCommand();
    ASSERT_FALSE(answers->asked.empty());
    EXPECT_EQ(QString::fromStdString(answers->asked.front().text), messages().MsgUniversalPrint);
    EXPECT_NE(printPreviewWindow(), nullptr);
}

TEST_F(PrintCommands, TheTabsLeadToPrintingTheLayoutCentreAndThePreview)
{
    std::vector<std::string> calls;
    printWindowHooks().hideLayoutCentre = [&] { calls.push_back("hide"); };
    printWindowHooks().showLayoutCentre = [&] { calls.push_back("show"); };
    PrintTabClicked(QStringLiteral("屏幕设置"));
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show"}));
    calls.clear();
    PrintTabClicked(QStringLiteral("排版效果"));
    EXPECT_EQ(calls, std::vector<std::string>{"hide"});
    EXPECT_NE(printPreviewWindow(), nullptr);
    calls.clear();
    pdfAnswer = std::nullopt;
    PrintTabClicked(QStringLiteral("打印乐曲"));
    EXPECT_EQ(calls, std::vector<std::string>{"hide"});
    EXPECT_EQ(shownTexts().back(), "打印被取消，请不要再次取消！");
}

// Printing asks the page-number offset in its own dialog; page 1 then
// carries the number offset + 1.
TEST_F(PrintCommands, ThePageNumberDialogOffsetsThePrintedNumbers)
{
    printQuestions().pageNumberOffset = nullptr;
    InstallScoreDialogs({});
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
        if (auto* d = qobject_cast<PageNumberDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            d->Text1->setText(QStringLiteral("5"));
            d->OKButton->click();
        }
    });
    ASSERT_TRUE(PrecisePrintCommand());
    EXPECT_TRUE(asked);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), QString::fromStdString(*pdfAnswer), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString page1 = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(page1.contains(QStringLiteral("第 6页"))) << page1.toStdString();
    UninstallScoreDialogs();
}

}  // namespace
}  // namespace sonorel
