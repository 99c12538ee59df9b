// The print preview window: its captions, paging through the pages of the
// last run, every way of leaving it, and the picture its buttons hand on.

#include "render/print_preview_window.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/drawing_state.h"
#include "model/settings.h"
#include "render/print_score.h"

namespace sonorel {
namespace {

// Counts what the window asks of its actions, so the tests see its calls without an editor or a
// printer.
struct Calls {
    int pagesShown = 0;
    std::vector<bool> returns;  // fromTop of each return to the editor
    // Width of the last picture handed to universal print; it stays 0 until one arrives.
    int pictureSize = 0;
};

// The lambdas capture calls by reference, so calls must outlive the window built from these
// actions.
PreviewWindowActions Recording(Calls& calls)
{
    PreviewWindowActions a;
    a.showPage = [&calls] { ++calls.pagesShown; };
    a.returnToEditor = [&calls](bool fromTop) { calls.returns.push_back(fromTop); };
    a.universalPrint = [&calls](const QImage& picture) { calls.pictureSize = picture.width(); };
    return a;
}

TEST(PrintPreviewWindow, LoadsWithItsCaptionsOnTheFirstPage)
{
    // A stale preview page of 4 is set first, to show that building the window resets it to 0.
    settings()[S::previewPage] = 4;
    Calls calls;
    PrintPreviewWindow window(Recording(calls));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("打印预览与设置"));
    const std::vector<std::pair<const char*, const char*>> captions{
        {"Command1", "返回"}, {"Command5", "打印"},     {"Command9", "上页"},     {"Command8", "下页"},
        {"Command3", "设置"}, {"Command2", "输出图片"}, {"Command6", "复制图片"}, {"Command4", "万能打印"}};
    for (const auto& [name, caption] : captions) {
        // Buttons are found by their object names, Command1 to Command9.
        QPushButton* b = window.button(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(caption)) << name;
        EXPECT_TRUE(b->isEnabled()) << name;
    }
    EXPECT_EQ(settings()[S::previewPage], 0);
}

struct PagingCase {
    std::string name;
    long pageCount;
    long from;
    const char* button;
    long to;
    int pagesShown;
};

class Paging : public ::testing::TestWithParam<PagingCase> {};

// The cases keep paging within 0 to PageCount - 1. Previous on page 0 neither moves nor draws,
// while Next on the last page stays put but still draws it again (pagesShown 1).
TEST_P(Paging, StaysWithinThePagesOfTheLastRun)
{
    const PagingCase& c = GetParam();
    Calls calls;
    PrintPreviewWindow window(Recording(calls));
    printState().PageCount = c.pageCount;
    // Settings hold floats, so the page is converted to store it.
    settings()[S::previewPage] = static_cast<float>(c.from);
    window.button(c.button)->click();
    EXPECT_EQ(settings()[S::previewPage], c.to);
    EXPECT_EQ(calls.pagesShown, c.pagesShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, Paging,
                         ::testing::Values(PagingCase{"PreviousOnTheFirstPageDoesNothing", 3, 0, "Command9", 0, 0},
                                           PagingCase{"Previous", 3, 2, "Command9", 1, 1},
                                           PagingCase{"Next", 3, 0, "Command8", 1, 1},
                                           PagingCase{"NextOnTheLastPageRebuildsIt", 2, 1, "Command8", 1, 1},
                                           PagingCase{"NextWithOnePage", 1, 0, "Command8", 0, 1}),
                         [](const auto& info) { return info.param.name; });

// previousPage also sets the page to draw: from page 2 of 3, CurrentPage becomes 1.
TEST(PrintPreviewWindow, PreviousPageIsTheOneDrawnNext)
{
    Calls calls;
    PrintPreviewWindow window(Recording(calls));
    printState().PageCount = 3;
    settings()[S::previewPage] = 2;
    window.previousPage();
    EXPECT_EQ(drawingState().CurrentPage, 1);
}

// 返回, Escape and reject() return where the editor was; the close box to
// the score's top. Each way returns once, before the window hides.
TEST(PrintPreviewWindow, EveryWayOutReturnsToTheEditorOnce)
{
    struct Way {
        const char* name;
        std::function<void(PrintPreviewWindow&)> take;
        bool fromTop;
    };
    const Way ways[] = {
        {"返回", [](PrintPreviewWindow& w) { w.button("Command1")->click(); }, false},
        {"Escape", [](PrintPreviewWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }, false},
        {"reject", [](PrintPreviewWindow& w) { w.reject(); }, false},
        {"close box", [](PrintPreviewWindow& w) { w.close(); }, true},
    };
    // Each way gets a fresh window and fresh calls, so a return from one way cannot count for
    // another.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Calls calls;
        PreviewWindowActions actions = Recording(calls);
        const PrintPreviewWindow* preview = nullptr;
        bool shownAtReturn = false;
        // Replaces the recorder so that it also notes whether the window was still visible at the
        // moment of the return.
        actions.returnToEditor = [&](bool fromTop) {
            calls.returns.push_back(fromTop);
            shownAtReturn = preview->isVisible();
        };
        PrintPreviewWindow window(actions);
        // The lambda is made before the window exists, so it reaches the window through this
        // pointer, set once the window is built.
        preview = &window;
        window.show();
        way.take(window);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(calls.returns, std::vector<bool>{way.fromTop});
        EXPECT_TRUE(shownAtReturn);
    }
}

TEST(PrintPreviewWindow, UniversalPrintGetsThePagePicture)
{
    Calls calls;
    PrintPreviewWindow window(Recording(calls));
    // Beginning and ending one page on the window's own output gives it a picture wider than 0,
    // which 万能打印 (Command4) must hand on.
    window.output().beginPage(nullptr);
    window.output().endPage(nullptr);
    window.button("Command4")->click();
    EXPECT_EQ(calls.pictureSize, window.picture().width());
    EXPECT_GT(calls.pictureSize, 0);
}

}  // namespace
}  // namespace sonorel
