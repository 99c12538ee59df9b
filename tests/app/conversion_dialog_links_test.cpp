// The numbered-conversion settings on the real windows (offscreen): the
// electronic keyboard steps aside for them and comes back when they close,
// also when it was opened modally from the menu; "指定连接点" hands the score
// click's cell back to the dialog, and the main window it hid comes back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <vector>

#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "commands/transport_keys.h"
#include "dialogs/conversion_dialog.h"
#include "instruments/keyboard_window.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

class ConversionLinksTest : public test::DrawnWindowTest {
protected:
    void TearDown() override
    {
        delete conversionDialog();
        WindowTest::TearDown();
    }
};

TEST_F(ConversionLinksTest, APickedCellComesBackToTheDialog)
{
    std::vector<bool> closedWith;
    ConversionDialog* dialog = ShowConversionDialog([&](bool started) { closedWith.push_back(started); });
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->pointLabel->isVisible());

    dialog->SSPanel7->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(settings().isOne(S::connectPointsMode));
    EXPECT_TRUE(UiLockedForPlayback());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->statusPanel(1)->text().toStdString(), "系统信息：请选取要连接的点");

    const int line = tables().lineMap[static_cast<int>(settings().whole(S::firstVisibleLine))];
    const int column = grid().firstNoteColumn() + 5;
    QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(column, 23));

    // The dialog is back with the cell; the click placed nothing.
    ASSERT_EQ(conversionDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    const int picked = static_cast<int>(settings().whole(S::pickedPoint1));
    EXPECT_LE(std::abs(picked - column), 1);
    EXPECT_EQ(settings()[S::pickedPoint2], 23);
    EXPECT_EQ(settings()[S::pickedPoint3], line);
    EXPECT_EQ(grid()(picked, 23, line).符号类别, 0);
    EXPECT_EQ(dialog->pointLabel->text(), QStringLiteral("连接点：第%1行，第%2列").arg(line + 1).arg(picked));
    EXPECT_TRUE(dialog->pointLabel->isVisibleTo(dialog));
    // The interface is free again and the main window steps aside.
    EXPECT_FALSE(UiLockedForPlayback());
    EXPECT_TRUE(toolBarModel().find("a3")->enabled);
    EXPECT_FALSE(toolBarModel().find("a5")->enabled);
    EXPECT_EQ(window->statusPanel(1)->text().toStdString(), "系统信息：欢迎使用。");
    EXPECT_FALSE(window->isVisible());

    // Closing the dialog ends the mode and brings the main window back.
    dialog->close();
    EXPECT_FALSE(settings().isOne(S::connectPointsMode));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(closedWith, std::vector<bool>{false});
}

TEST_F(ConversionLinksTest, AStrayPickWithNoDialogEndsTheMode)
{
    settings()[S::connectPointsMode] = 1;
    QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(grid().firstNoteColumn() + 5, 23));
    EXPECT_FALSE(settings().isOne(S::connectPointsMode));
    EXPECT_EQ(conversionDialog(), nullptr);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ConversionLinksTest, TheKeyboardComesBackWhenTheDialogCloses)
{
    struct Case {
        const char* what;
        bool start;  // the start button, else the close box
        bool transcribing;
    };
    for (const Case c : {Case{"started", true, true}, Case{"closed", false, false}}) {
        SCOPED_TRACE(c.what);
        settings()[S::liveKeyboardInput] = 0;
        settings()[S::connectorType] = 203;
        KeyboardWindow keyboard(window.get(), false);
        keyboard.loadWindow();
        keyboard.show();

        keyboard.runItem("ZHWXP");
        EXPECT_FALSE(keyboard.isVisible());
        EXPECT_EQ(settings()[S::connectorType], 0);
        ConversionDialog* dialog = conversionDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());

        if (c.start)
            dialog->Command1->click();  // the score has the dialog's one voice: nothing is asked
        else
            dialog->close();
        EXPECT_EQ(conversionDialog(), nullptr);
        EXPECT_TRUE(keyboard.isVisible());
        EXPECT_FALSE(keyboard.isModal());
        EXPECT_EQ(settings().isOne(S::liveKeyboardInput), c.transcribing);

        keyboard.close();
        EXPECT_FALSE(settings().isOne(S::liveKeyboardInput));
    }
}

TEST_F(ConversionLinksTest, TheMenuKeyboardWaitsThroughTheConversion)
{
    QPointer<KeyboardWindow> seen;
    bool backAfterStart = false;
    QTimer::singleShot(0, [&] {
        seen = dynamic_cast<KeyboardWindow*>(QApplication::activeModalWidget());
        ASSERT_FALSE(seen.isNull());
        seen->runItem("ZHWXP");
        QTimer::singleShot(0, [&] {
            ConversionDialog* dialog = conversionDialog();
            ASSERT_NE(dialog, nullptr);
            dialog->Command1->click();
            QTimer::singleShot(0, [&] {
                backAfterStart = !seen.isNull() && seen->isVisible() && !seen->isModal();
                if (seen)
                    seen->close();
            });
        });
    });
    window->runMenuItem("xingshang");
    EXPECT_TRUE(backAfterStart);
    EXPECT_TRUE(seen.isNull());  // closed and gone once the menu command returns
    EXPECT_FALSE(settings().isOne(S::liveKeyboardInput));
}

}  // namespace
}  // namespace sonorel
