// Test entry point: a Qt application (offscreen when no display is set), the
// program's own signal set-up, and a clean process state for every test.

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/process_signals.h"

namespace sonorel::test {
void installCleanStateListener();
}

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    sonorel::SetUpProgramSignals();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    sonorel::test::installCleanStateListener();
    return RUN_ALL_TESTS();
}
