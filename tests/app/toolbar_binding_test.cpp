// The real main window's tool bars (offscreen): clicks on the buttons go to
// the dispatcher and every button shows the tool-bar model afterwards;
// palette tabs show their palettes; right-clicks on the canvas step the note
// values; the file keys still save and open.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/document.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app/tool_bar_table.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/score_grid.h"
#include "model/live_entry_state.h"
#include "model/score_header.h"
#include "commands/key_handlers.h"
#include "model/cell_ops.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "platform/message_box.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

// Inherits `window`, the real main window, from test::WindowTest.
class ToolBarBindingTest : public test::WindowTest {
protected:
    // Presses the real QToolButton that the key's bar shows for the action, rather than calling
    // QAction::trigger(), so the click takes the same path as a user's. The assertions stop the
    // helper when either the action or its button is missing.
    void click(const std::string& key)
    {
        QAction* action = window->toolButton(key);
        ASSERT_NE(action, nullptr) << key;
        QToolBar* bar = window->toolBar(toolBarOfKey(key));
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Every QAction shows what the model holds; a button's tool tip is the
    // model's (none where the model has none), never its key.
    void expectButtonsShowTheModel()
    {
        for (const ToolButtonState& b : toolBarModel().buttons()) {
            QAction* a = window->toolButton(b.key);
            ASSERT_NE(a, nullptr) << b.key;
            EXPECT_EQ(a->isChecked(), b.pressed) << b.key;
            EXPECT_EQ(a->isEnabled(), b.enabled) << b.key;
            QToolBar* bar = window->toolBar(b.bar);
            ASSERT_NE(bar, nullptr) << b.key;
            // The button is found by matching each action's objectName to the model key; if
            // several match, the last one wins.
            QWidget* button = nullptr;
            for (QAction* onBar : bar->actions())
                if (onBar->objectName().toStdString() == b.key)
                    button = bar->widgetForAction(onBar);
            ASSERT_NE(button, nullptr) << b.key;
            // Compared exactly, so an empty model tool tip must leave the button's tool tip empty,
            // not the key.
            EXPECT_EQ(button->toolTip().toStdString(), b.toolTip) << b.key;
        }
        for (const ToolBarState& b : toolBarModel().bars())
            EXPECT_EQ(window->toolBar(b.index)->isVisible(), b.visible) << b.name;
    }
};

TEST_F(ToolBarBindingTest, ClicksLeaveEveryButtonAsTheModelSays)
{
    expectButtonsShowTheModel();
    // After a31 and then a13, only a13 of the three keys checked below may stay pressed.
    click("a31");
    click("a13");
    EXPECT_TRUE(window->toolButton("a13")->isChecked());
    EXPECT_FALSE(window->toolButton("a31")->isChecked());
    EXPECT_FALSE(window->toolButton("a33")->isChecked());
    expectButtonsShowTheModel();

    click("a21");
    EXPECT_TRUE(window->toolButton("a21")->isChecked());
    click("a21");
    EXPECT_FALSE(window->toolButton("a21")->isChecked()) << "a second press clears the group";
    expectButtonsShowTheModel();

    click("a49");  // pressed by the dispatcher although it only arms a paste
    EXPECT_TRUE(window->toolButton("a49")->isChecked());
    // No dialog answers are scripted, so the save-as dialog that a1 opens is cancelled.
    test::scriptDialogs({});
    click("a1");  // no file name yet: the save-as dialog is asked and cancelled
    EXPECT_FALSE(window->toolButton("a1")->isChecked()) << "Qt's own check never decides";
    expectButtonsShowTheModel();

    // A tool tip taken away at run time leaves none either.
    toolBarModel().setToolTip("a76", "");
    expectButtonsShowTheModel();
}

TEST_F(ToolBarBindingTest, TabsShowTheirPalettes)
{
    click("a98");
    EXPECT_TRUE(window->toolButton("a98")->isChecked());
    // Of bars 3 to 14, a98 must show exactly bars 8, 9 and 10; the second press hides them all.
    for (int bar = 3; bar <= 14; ++bar)
        EXPECT_EQ(window->toolBar(bar)->isVisible(), bar >= 8 && bar <= 10) << bar;
    click("a98");
    EXPECT_FALSE(window->toolButton("a98")->isChecked());
    for (int bar = 3; bar <= 14; ++bar)
        EXPECT_FALSE(window->toolBar(bar)->isVisible()) << bar;
    expectButtonsShowTheModel();

    // QIcon::cacheKey() changes when the icon is replaced, which shows that setIconGlyph reached
    // the action.
    const qint64 before = window->toolButton("a121")->icon().cacheKey();
    toolBarModel().setIconGlyph("a121", 1533);  // the other instrument set's symbol
    EXPECT_NE(window->toolButton("a121")->icon().cacheKey(), before);

    click("a100");
    click("a150");  // a palette symbol of bar 5
    // The symbol number that toolState must hold after the a150 click.
    EXPECT_EQ(toolState().CurrentSymbol, 1050);
    EXPECT_TRUE(window->toolButton("a150")->isChecked());
    expectButtonsShowTheModel();
}

// The palettes stand beside the page, in three columns on a full-screen
// window: the pointer on the page, notes placed and long status texts leave
// every column shown and in its place, and the page where it was.
TEST_F(ToolBarBindingTest, ThePalettesKeepTheirColumnsWhileTheScoreIsEdited)
{
    window->resize(1600, 1000);
    // Processing events after the resize lets the layout settle before the geometries are
    // recorded.
    QApplication::processEvents();
    RedrawScore(0);
    auto* palettes = window->findChild<QWidget*>(QStringLiteral("palettes"));
    auto* area = window->findChild<QScrollArea*>(QStringLiteral("canvasArea"));
    ASSERT_NE(palettes, nullptr);
    ASSERT_NE(area, nullptr);
    // Lists the visible bars among 3 to 14 in ascending order.
    auto shownBars = [this] {
        std::vector<int> shown;
        for (int bar = 3; bar <= 14; ++bar)
            if (window->toolBar(bar)->isVisible())
                shown.push_back(bar);
        return shown;
    };
    const std::vector<int> bars = shownBars();
    ASSERT_EQ(bars, (std::vector<int>{3, 4, 5})) << "a palette in each column";
    const QRect place = palettes->geometry();
    const QRect page = area->geometry();
    // The palettes' top-left corner, mapped into window coordinates, must lie inside the window.
    ASSERT_TRUE(window->rect().contains(palettes->mapTo(window.get(), palettes->rect().topLeft())));

    QWidget* canvas = &window->canvas();
    // A status text of 5 + 60 = 65 characters is put into the status line and panels 2 to 6, to
    // check that the status bar does not widen the window or push the palettes.
    const QString longText = QStringLiteral("系统信息：") + QString(60, QChar(u'长'));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // The clicks land on row 23 at columns firstNoteColumn() + 2, + 4 and + 6, so each pass
        // places a note in a different column.
        const QPoint at = pointOf(grid().firstNoteColumn() + 2 * n, 23);
        // A button-less move is sent first, so the canvas sees the pointer on the page before the
        // click.
        QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at);
        window->showStatus(longText);
        for (int panel = 2; panel <= 6; ++panel)
            window->statusPanel(panel)->setText(longText);
        QApplication::processEvents();

        EXPECT_EQ(shownBars(), bars);
        EXPECT_EQ(palettes->geometry(), place);
        EXPECT_EQ(area->geometry(), page);
        // The status bar's minimum width must fit inside the 1600-pixel window.
        EXPECT_LE(window->statusBar()->minimumSizeHint().width(), 1600);
        EXPECT_EQ(window->width(), 1600);
    }
    EXPECT_TRUE(documentModified()) << "the clicks placed notes";
}

TEST_F(ToolBarBindingTest, RightClicksOnTheCanvasStepTheNoteValues)
{
    QWidget* canvas = &window->canvas();
    // The first right-click must press a82 and the second must move on to a21. All clicks land at
    // the same point.
    QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(40, 40));
    EXPECT_TRUE(window->toolButton("a82")->isChecked());
    QTest::mouseClick(canvas, Qt::RightButton, {}, QPoint(40, 40));
    EXPECT_TRUE(window->toolButton("a21")->isChecked());
    EXPECT_FALSE(window->toolButton("a82")->isChecked());
    EXPECT_EQ(toolState().CurrentDuration, 24);
    EXPECT_FALSE(documentModified()) << "a right-click changes tools only";
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(window->toolButton("a21")->isChecked()) << "a left click does not cycle";
    expectButtonsShowTheModel();
}

TEST_F(ToolBarBindingTest, StaffBarsWithAStaffVoice)
{
    EXPECT_FALSE(window->toolBar(30)->isVisible());
    // Setting notation kind (0, 0) and redrawing must bring bars 30 and 31 into view; before that,
    // bar 30 is hidden.
    tables().setNotationKind(0, 0);
    window->redrawScore();
    EXPECT_TRUE(window->toolBar(30)->isVisible());
    EXPECT_TRUE(window->toolBar(31)->isVisible());
    click("a-14");
    click("a-15");
    EXPECT_TRUE(window->toolButton("a-14")->isChecked());
    EXPECT_TRUE(window->toolButton("a-15")->isChecked());
    EXPECT_EQ(toolState().StaffEntryMode, 5);
    click("a-4");
    EXPECT_EQ(toolState().CurrentDuration, 24);
    expectButtonsShowTheModel();
}

TEST_F(ToolBarBindingTest, HiddenBarsAndNotYetBuiltKeys)
{
    QAction* arc = window->toolButton("弧线");
    ASSERT_NE(arc, nullptr);
    // Actions are triggered directly here, with no widget click.
    arc->trigger();
    EXPECT_TRUE(arc->isChecked());
    EXPECT_EQ(toolState().CurrentSymbol, 30);

    // The cursor bar's commands move the input cursor: restart puts it at the start of its line.
    liveEntryState().LiveCursor[0] = 40;
    window->toolButton("大回头")->trigger();
    EXPECT_EQ(liveEntryState().LiveCursor[0], grid().firstNoteColumn() + 1);
    std::string control;
    // Once the cursorControl hook is set, triggering the action hands its key to the hook, and the
    // button still does not stay pressed.
    toolbarHooks().cursorControl = [&](const std::string& key) { control = key; };
    window->toolButton("大回头")->trigger();
    EXPECT_EQ(control, "大回头");
    EXPECT_FALSE(window->toolButton("大回头")->isChecked());

    window->showStatus("");
    // The icon is rendered to a 20-pixel image so that the play and stop pictures can be compared
    // by content.
    const QImage playPicture = window->toolButton("a3")->icon().pixmap(20).toImage();
    click("a3");  // play
    EXPECT_EQ(window->statusPanel(1)->text().toStdString(), "系统信息：正在演奏");
    EXPECT_EQ(window->toolButton("a3")->toolTip().toStdString(), "停止演奏");
    EXPECT_NE(window->toolButton("a3")->icon().pixmap(20).toImage(), playPicture) << "the stop picture";
    click("a3");  // stop
    EXPECT_EQ(window->toolButton("a3")->toolTip().toStdString(), "演奏乐曲");
    EXPECT_EQ(window->toolButton("a3")->icon().pixmap(20).toImage(), playPicture);
    EXPECT_FALSE(window->toolButton("a3")->isChecked());
    expectButtonsShowTheModel();
}

TEST_F(ToolBarBindingTest, SaveAndOpenButtonsStillWork)
{
    const std::string path = test::homeFile("buttons.mjp");
    scoreHeader().scoreTitle = "按钮";
    setDocumentModified(true);
    // Two dialog answers are scripted: the save-as for a1 and the open for a2, both giving the
    // same path.
    auto& dialogs = test::scriptDialogs({path, path});
    click("a1");
    EXPECT_FALSE(documentModified());
    EXPECT_NE(test::readHomeFile("buttons.mjp"), "<missing>");

    scoreHeader().scoreTitle = "changed";
    // The answer no to the save question throws away the "changed" title, so opening reads back
    // the title saved earlier.
    answerMessageBoxes({BoxAnswer::no});  // the save question: the change is not kept
    click("a2");
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(scoreHeader().scoreTitle, "按钮") << "the saved score came back";
    EXPECT_EQ(toolState().SavedToolKey, "a33") << "file keys are not tools";
    expectButtonsShowTheModel();
}

}  // namespace
}  // namespace sonorel
