// The windows that stand in for the hidden editor (offscreen): the print
// preview, the jukebox, the settings dialog a voice count opens and the
// conversion settings with a picked cell. Every way of closing one (Escape,
// the close box, its own buttons, reject) brings the editor back with its
// unsaved change; a key that does not close it leaves it shown. None ends the
// program: each way is taken inside the application's event loop, which
// must still be running afterwards.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/main_window.h"
#include "app/print_commands.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "dialogs/conversion_dialog.h"
#include "dialogs/settings_dialog.h"
#include "instruments/jukebox_window.h"
#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/print_preview_window.h"

namespace sonorel {
namespace {

using test::EndedTheProgram;
using test::shownJukebox;

enum class Stand { preview, jukebox, settings, conversion };

struct StandInCase {
    const char* name;
    Stand window;
    std::function<void(QWidget*)> route;
    bool closes;  // false: the window stays and the editor stays hidden
};

void PrintTo(const StandInCase& c, std::ostream* os)
{
    *os << c.name;
}

void pressEscapeOn(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Escape);
}

void closeStandIn(QWidget* w)
{
    w->close();
}

std::function<void(QWidget*)> clickStandInButton(const char* button)
{
    return [button](QWidget* w) {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    };
}

void rejectStandIn(QWidget* w)
{
    static_cast<QDialog*>(w)->reject();
}

class EditorStandIns : public test::DrawnWindowTest, public ::testing::WithParamInterface<StandInCase> {
protected:
    void TearDown() override
    {
        if (JukeboxWindow* j = shownJukebox())
            j->close();
        delete conversionDialog();
        UnloadSettingsDialog();
        ClosePrintPreview();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowTest::TearDown();
    }

    // The window, opened as the program opens it; the editor gives way.
    QWidget* open(Stand which)
    {
        switch (which) {
        case Stand::preview:
            window->runMenuItem("dyyp");
            return printPreviewWindow();
        case Stand::jukebox:
            window->runMenuItem("m31");
            return shownJukebox();
        case Stand::settings:
            window->runMenuItem("DSBYY");  // the score's own voice count: no question
            return LoadedSettingsDialog();
        case Stand::conversion: {
            ConversionDialog* dialog = ShowConversionDialog([](bool) {});
            dialog->SSPanel7->click();  // 指定连接点
            QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(grid().firstNoteColumn() + 5, 23));
            return dialog;
        }
        }
        return nullptr;
    }
};

TEST_P(EditorStandIns, EveryWayOutGivesTheEditorBackAndNoneEndsTheProgram)
{
    const StandInCase& c = GetParam();
    const int line = tables().lineMap[static_cast<int>(settings().whole(S::firstVisibleLine))];
    const int column = grid().firstNoteColumn() + 2;
    grid()(column, 23, line).符号类别 = Sym::JianpuNote;  // an unsaved note
    grid()(column, 23, line).音符头 = 5;
    setDocumentModified(true);

    // Some delete themselves when closed.
    const QPointer<QWidget> standIn = open(c.window);
    ASSERT_FALSE(standIn.isNull());
    ASSERT_TRUE(standIn->isVisible());
    ASSERT_FALSE(window->isVisible());

    EXPECT_FALSE(EndedTheProgram([&] { c.route(standIn); }));
    if (c.closes) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(standIn.isNull() || !standIn->isVisible());
    } else {
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(!standIn.isNull() && standIn->isVisible());
    }
    EXPECT_EQ(grid()(column, 23, line).符号类别, Sym::JianpuNote);
    EXPECT_EQ(grid()(column, 23, line).音符头, 5);
    EXPECT_TRUE(documentModified());
}

INSTANTIATE_TEST_SUITE_P(
    Routes, EditorStandIns,
    ::testing::Values(StandInCase{"PreviewEscape", Stand::preview, pressEscapeOn, true},
                      StandInCase{"PreviewReject", Stand::preview, rejectStandIn, true},
                      StandInCase{"PreviewCloseBox", Stand::preview, closeStandIn, true},
                      StandInCase{"PreviewBack", Stand::preview, clickStandInButton("Command1"), true},
                      StandInCase{"JukeboxEscape", Stand::jukebox, pressEscapeOn, false},
                      StandInCase{"JukeboxCloseBox", Stand::jukebox, closeStandIn, true},
                      StandInCase{"JukeboxExit", Stand::jukebox, clickStandInButton("SSCommand1"), true},
                      StandInCase{"SettingsEscape", Stand::settings, pressEscapeOn, false},
                      StandInCase{"SettingsCloseBox", Stand::settings, closeStandIn, true},
                      StandInCase{"SettingsButton", Stand::settings, clickStandInButton("Command1"), true},
                      StandInCase{"ConversionEscape", Stand::conversion, pressEscapeOn, true},
                      StandInCase{"ConversionCloseBox", Stand::conversion, closeStandIn, true}),
    [](const ::testing::TestParamInfo<StandInCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonorel
