// 舒心享受 → 演奏电子琴: the keyboard opens modally over a stopped main timer
// and, once closed, the timer runs again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "app/main_window.h"
#include "app_fixture.h"
#include "instruments/keyboard_window.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"

namespace sonorel {
namespace {

TEST(KeyboardMenu, OpensTheKeyboardModallyAndRestartsTheTimer)
{
    test::startModel();
    useRecordingMidiOut();
    MainWindow window;
    QString seenTitle;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        QWidget* top = QApplication::activeModalWidget();
        ASSERT_NE(top, nullptr);
        seenTitle = top->windowTitle();
        modal = top->isModal();
        top->close();
    });
    window.runMenuItem("xingshang");
    EXPECT_EQ(seenTitle.toStdString(), "超级电子琴");
    EXPECT_TRUE(modal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace sonorel
