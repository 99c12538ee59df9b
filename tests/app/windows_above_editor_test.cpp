// The windows the program shows over the editor (offscreen), each opened by
// its own route: every one is the transient of the window it is shown over
// (the editor, or the print preview standing in for it), which a window
// manager keeps below it while it is open. No window is active when each
// opens, as on a desktop where another program has the focus or the
// activation has not come back from the window that closed last.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <ostream>
#include <string>

#include "app/print_commands.h"
#include "app_fixture.h"
#include "dialogs/jump_label_dialog.h"
#include "dialogs/midi_in_device_dialog.h"
#include "model/curve_input_hooks.h"
#include "model/keyboard_window_hooks.h"
#include "platform/message_box.h"
#include "render/print_preview_window.h"

namespace sonorel {
namespace {

enum class Over { editor, preview };

struct OwnedWindowCase {
    const char* name;
    // Opens the window; a modal one is running while the route has not returned.
    std::function<void(MainWindow&)> route;
    Over over;
};

void PrintTo(const OwnedWindowCase& c, std::ostream* os)
{
    *os << c.name;
}

// Whom the window shown belonged to, taken while it was open (a modal one
// may be gone when its route returns).
struct Seen {
    bool shown = false;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
};

void noteShownWindow(Seen& seen)
{
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = &jumpLabelDialog();  // the one modeless window among the cases
    seen.shown = w->isVisible();
    seen.parent = w->parentWidget();
    seen.transientParent = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
    w->close();
}

class WindowsAboveTheEditor : public test::WindowTest, public ::testing::WithParamInterface<OwnedWindowCase> {
protected:
    void TearDown() override
    {
        ClosePrintPreview();
        WindowTest::TearDown();
    }
};

TEST_P(WindowsAboveTheEditor, EachIsTheTransientOfTheWindowItIsShownOver)
{
    const OwnedWindowCase& c = GetParam();
    if (c.over == Over::preview) {
        window->runMenuItem("dyyp");
        ASSERT_NE(printPreviewWindow(), nullptr);
        ASSERT_FALSE(window->isVisible());
    }
    QApplication::setActiveWindow(nullptr);
    QWidget* over = c.over == Over::editor ? static_cast<QWidget*>(window.get()) : printPreviewWindow();

    Seen seen;
    QTimer::singleShot(0, [&seen] { noteShownWindow(seen); });
    c.route(*window);
    QApplication::processEvents();

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.parent, over);
    EXPECT_EQ(seen.transientParent, over->windowHandle());
}

void openVoltaTool(MainWindow& w)
{
    w.toolButton("a74")->trigger();  // 跳房子: 设置跳转 shows without waiting
}

void shapeSlur(MainWindow&)
{
    curveInputHooks().shapeCurve(CurveChord{20, 300, 200, 500, 200});  // a slur's second click on a staff
}

void chooseMidiInDevice(MainWindow&)
{
    answerMessageBoxes({BoxAnswer::ok});  // the notice before the list
    AskMidiInDevice({{"Midi Through Port-0", "USB Keys MIDI 1"}, ""}, 1);
}

void setBeatVelocities(MainWindow&)
{
    keyboardWindowHooks().showBeatVelocityDialog(1);
}

void askMessage(MainWindow&)
{
    messageBox("文件已经修改，是否需要存盘?", 563);
}

void exportPreviewPicture(MainWindow&)
{
    printPreviewWindow()->button("Command2")->click();  // 输出图片: its format question
}

INSTANTIATE_TEST_SUITE_P(
    Routes, WindowsAboveTheEditor,
    ::testing::Values(OwnedWindowCase{"VoltaPasses", openVoltaTool, Over::editor},
                      OwnedWindowCase{"SlurShape", shapeSlur, Over::editor},
                      OwnedWindowCase{"MidiInDevice", chooseMidiInDevice, Over::editor},
                      OwnedWindowCase{"BeatVelocities", setBeatVelocities, Over::editor},
                      OwnedWindowCase{"MessageOverEditor", askMessage, Over::editor},
                      OwnedWindowCase{"MessageOverPreview", askMessage, Over::preview},
                      OwnedWindowCase{"PictureFileOverPreview", exportPreviewPicture, Over::preview}),
    [](const ::testing::TestParamInfo<OwnedWindowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonorel
