#pragma once
// Shared set-up of the app tests: a started model (messages, start-up
// initialisation and an empty score), answered message boxes, scripted
// file dialogs, and the real main window.

#include <gtest/gtest.h>

#include <QPoint>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/main_window.h"

namespace sonorel {
class JukeboxWindow;
class RecordingMidiOut;
}

namespace sonorel::test {

// Message texts, the start-up initialisation and an empty numbered score.
void startModel();

// Answers the file dialogs in order; an empty optional cancels. Records the requests.
struct ScriptedDialogs {
    std::deque<std::optional<std::string>> answers;
    std::deque<FileDialogRequest> asked;
};
ScriptedDialogs& scriptDialogs(std::deque<std::optional<std::string>> answers);

// Reads a whole file (empty when missing).
std::string readFile(const std::string& path);

// Runs `step` in the application's event loop and lets the loop go on a
// moment; true when the loop ended by itself, as the program would have.
bool EndedTheProgram(const std::function<void()>& step);

// The jukebox window on screen, or nullptr.
JukeboxWindow* shownJukebox();

// A case on the real main window (offscreen): the started model, the window
// loaded and shown; the window goes at the end of the case.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // From now on the window's sounds go to a recorder, `out`.
    RecordingMidiOut& recordMidi();
    // The note-ons recorded so far (velocity above 0).
    std::vector<std::uint32_t> noteOns() const;
    // The grid line shown first.
    static int shownLine();
    // The nearest pixel of (column, row) on the first shown line.
    static QPoint pointOf(int column, int row);

    std::unique_ptr<MainWindow> window;
    RecordingMidiOut* out = nullptr;
};

// A window case whose sounds go to the recorder and whose score is drawn
// before the case starts.
class DrawnWindowTest : public WindowTest {
protected:
    void SetUp() override;
};

}  // namespace sonorel::test
