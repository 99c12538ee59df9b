// Keys on the real window as the platform delivers them (offscreen): a key
// with Ctrl reaches its menu item and no tool, whichever key is let go
// first; the plain keys still choose their tools; after a dialog the window
// has the keys again.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "model/toolbar_model.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

class MenuShortcutTest : public test::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->canvas().setFocus();
        // The tool keys the typed keys stand for, instead of their commands.
        toolbarHooks().runToolbarCommand = [this](const std::string& key, int) { ran.push_back(key); };
    }

    QWindow* handle() const { return window->windowHandle(); }

    // The modifiers' own keys let go, one after the other.
    void releaseModifiers(Qt::KeyboardModifiers held)
    {
        const std::pair<Qt::KeyboardModifier, Qt::Key> keys[] = {
            {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}, {Qt::ShiftModifier, Qt::Key_Shift}};
        for (auto [modifier, key] : keys)
            if (held & modifier) {
                held &= ~modifier;
                QTest::keyRelease(handle(), key, held);
            }
    }

    // Presses a combination (its modifiers first) and lets it go, the
    // modifiers first or the key first.
    void type(QKeyCombination keys, bool modifiersFirst)
    {
        QTest::keyPress(handle(), keys.key(), keys.keyboardModifiers());
        if (modifiersFirst) {
            releaseModifiers(keys.keyboardModifiers());
            QTest::keyRelease(handle(), keys.key(), Qt::NoModifier);
        } else {
            QTest::keyRelease(handle(), keys.key(), keys.keyboardModifiers());
            releaseModifiers(keys.keyboardModifiers());
        }
    }

    static void showWithItsMenus(QAction* action)
    {
        action->setVisible(true);
        action->setEnabled(true);
        for (QObject* holder : action->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(holder); menu && menu->menuAction() != action)
                showWithItsMenus(menu->menuAction());
    }

    std::vector<std::string> ran;
};

TEST_F(MenuShortcutTest, EveryShortcutReachesItsItemAndNoTool)
{
    // The octave and duration buttons pressed, so that E and C would have
    // something to release.
    toolBarModel().setPressed(0, "a7", true);
    toolBarModel().setPressed(2, "a21", true);
    struct Item {
        QAction* action;
        int triggered = 0;
    };
    std::vector<Item> items;
    for (QAction* action : window->findChildren<QAction*>())
        if (!action->shortcut().isEmpty())
            items.push_back({action});
    ASSERT_GE(items.size(), 20u);
    for (Item& item : items) {
        // The item counts instead of running its command; hidden and
        // disabled items (and the menus that hold them) take their keys too.
        item.action->disconnect(window.get());
        showWithItsMenus(item.action);
        QObject::connect(item.action, &QAction::triggered, [&item] { ++item.triggered; });
    }
    for (Item& item : items) {
        const QKeyCombination keys = item.action->shortcut()[0];
        const std::string name = item.action->objectName().toStdString() + " " +
                                 item.action->shortcut().toString().toStdString();
        for (bool modifiersFirst : {true, false}) {
            item.triggered = 0;
            ran.clear();
            type(keys, modifiersFirst);
            EXPECT_EQ(item.triggered, 1) << name << (modifiersFirst ? " (modifier let go first)" : "");
            EXPECT_TRUE(ran.empty()) << name << " ran the tool " << (ran.empty() ? "" : ran.front());
        }
    }
    EXPECT_TRUE(toolBarModel().pressed("a7"));
    EXPECT_TRUE(toolBarModel().pressed("a21"));
}

TEST_F(MenuShortcutTest, PlainKeysChooseTheirToolsAndOtherKeysNone)
{
    toolBarModel().setPressed(0, "a7", true);
    struct Case {
        const char* what;
        QKeyCombination keys;
        std::vector<std::string> tools;
    };
    const Case cases[] = {
        {"S: re", Qt::Key_S, {"a32"}},
        {"Z: two underlines", Qt::Key_Z, {"a22"}},
        {"Q: two octaves up", Qt::Key_Q, {"a8"}},
        {"P: paste", Qt::Key_P, {"a50"}},
        {"N: three dashes", Qt::Key_N, {"a68"}},
        {"E: releases the octave button", Qt::Key_E, {"a7"}},
        {"1: do", Qt::Key_1, {"a31"}},
        {"Shift+1: nothing", Qt::ShiftModifier | Qt::Key_1, {}},
        {"Ctrl+K, no menu item: no rest", Qt::ControlModifier | Qt::Key_K, {}},
        {"Alt+S: no re", Qt::AltModifier | Qt::Key_S, {}},
    };
    for (const Case& c : cases)
        for (bool modifiersFirst : {true, false}) {
            ran.clear();
            type(c.keys, modifiersFirst);
            EXPECT_EQ(ran, c.tools) << c.what;
        }
    // A release whose press went elsewhere (a message box answered with Y
    // closes on the press) is no key of the window's.
    ran.clear();
    QTest::keyRelease(handle(), Qt::Key_Y, Qt::NoModifier);
    EXPECT_TRUE(ran.empty());
}

TEST_F(MenuShortcutTest, TheWindowTakesTheKeysBackWhenADialogCloses)
{
    QAction* save = window->menuItem("m14");
    save->disconnect(window.get());
    int saves = 0;
    QObject::connect(save, &QAction::triggered, [&saves] { ++saves; });
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    messageBox("?");
    EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); }, 2000));
    type(Qt::ControlModifier | Qt::Key_S, true);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace sonorel
