// Printing, the preview, a page picture and the layout centre's refresh
// draw the pages with the screen's own drawing code: afterwards the screen
// must look exactly as it did before (its page frame, the line numbers
// beside it, the music).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "app/drawing_links.h"
#include "app/file_commands.h"
#include "app/print_commands.h"
#include "app_fixture.h"
#include "dialogs/layout_centre.h"
#include "model/layout_metrics.h"
#include "platform/message_box.h"
#include "render/drawing_services.h"
#include "render/print_preview_window.h"
#include "render/print_questions.h"
#include "render/program_fonts.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

class PrintScreen : public test::WindowTest {
protected:
    void SetUp() override
    {
        // The screen drawing as the program starts it.
        layoutMetrics().DefaultFontName = "宋体";
        layoutMetrics().DefaultHeavyFontName = "黑体";
        InstallDrawingServices();
        LinkDrawingServices();
        ASSERT_TRUE(RegisterProgramFonts());
        InitZoom();
        test::WindowTest::SetUp();
        LinkDrawingToWindow(window.get());
        answerMessageBoxes();
        PrintQuestions& q = printQuestions();
        q.printerInstalled = [] { return false; };
        q.pageNumberOffset = [] { return std::optional<long>(0); };
        q.pdfFile = [](const std::string&) -> std::optional<std::string> {
            return test::homePath() + "/printed.pdf";
        };
        window->resize(1400, 1000);
        ASSERT_TRUE(OpenScorePath(test::dataPath("print_little_star.mjp"), false));
    }

    // What the window shows of the score: the canvas area with the page
    // and the controls beside the lines.
    QImage screen()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        auto* area = window->findChild<QScrollArea*>(QStringLiteral("canvasArea"));
        return area ? area->grab().toImage() : QImage();
    }
};

TEST_F(PrintScreen, PrintingAndPreviewingLeaveTheScreenAsItWas)
{
    const QImage before = screen();
    ASSERT_FALSE(before.isNull());
    before.save(QString::fromStdString(test::outputPath("print_screen_before.png")));
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"print to a PDF", [] { EXPECT_TRUE(PrecisePrintCommand()); }},
        {"preview", [] {
             PrintPreviewCommand();
             if (PrintPreviewWindow* preview = printPreviewWindow())
                 preview->close();
         }},
        {"layout centre refresh", [] {
             ASSERT_TRUE(layoutCentreHooks().refreshPreview);
             layoutCentreHooks().refreshPreview();
         }},
        {"page picture", [] { EXPECT_TRUE(PrintPagePicture(QImage(100, 141, QImage::Format_RGB32))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
        const QImage after = screen();
        EXPECT_TRUE(after == before);
        if (after != before)
            after.save(QString::fromStdString(test::outputPath(std::string("print_screen_after_") +
                                                               std::to_string(&c - cases) + ".png")));
    }
}

// The page keeps its frame at any window width: the canvas stays as wide as
// the zoomed page and the scroll area centres it, so the line numbers stay
// beside the page.
TEST_F(PrintScreen, ThePageKeepsItsFrameAtAnyWidth)
{
    auto* area = window->findChild<QScrollArea*>(QStringLiteral("canvasArea"));
    ASSERT_TRUE(area && area->widget());
    const int pageWidth = static_cast<int>(std::lround(layoutMetrics().ZoomScale * 12090 / 15));
    for (int width : {1000, 1400, 1900, 1400}) {
        SCOPED_TRACE(width);
        window->resize(width, 1000);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(area->widget()->width(), pageWidth);
        EXPECT_LE(area->widget()->x(), std::max(0, (area->viewport()->width() - pageWidth) / 2) + 1);
    }
}

}  // namespace
}  // namespace sonorel
