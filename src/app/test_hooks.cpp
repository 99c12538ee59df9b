/*
 * Reads test controls from environment variables and acts on them at three points.
 * InstallTestHooks parses them early. TestHooksAfterStartup applies the title edit, zoom, scroll,
 * sound capture and text boxes once the first content is shown. TestHooksAfterAutosave counts
 * autosaves and can end the run. Parsed values live in one process-wide TestHookState that these
 * calls share, and each point ends by rewriting the report file from TestStateReport, so a test
 * reads the latest document state after each step.
 */
#include "app/test_hooks.h"

#include <QApplication>
#include <QByteArray>
#include <QLabel>
#include <QTimer>
#include <cstdlib>
#include <utility>

#include "app/document.h"
#include "app/main_timer.h"
#include "app/main_window.h"
#include "app/view_commands.h"
#include "app/wav_capture.h"
#include "dialogs/new_score_wizard.h"
#include "model/drawing_state.h"
#include "model/settings.h"
#include "model/view_hooks.h"
#include "model/process_state.h"
#include "model/score_header.h"
#include "platform/file_places.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

// Process-wide state of the hooks; an empty reportPath means no report is ever written.
struct TestHookState {
    std::string reportPath;
    int autosaves = 0;
    int quitAnswer = 0;  // SONOREL_TEST_QUIT's answer as a box answer; 0: none, or done
    bool quitBySession = false;
};

TestHookState& hookState()
{
    return processState<TestHookState>();
}

std::string env(const char* name)
{
    QByteArray value = qgetenv(name);
    return value.toStdString();
}

void writeReport()
{
    const std::string& path = hookState().reportPath;
    if (!path.empty())
        writeFileAtomically(path, TestStateReport());
}

}  // namespace

void InstallTestHooks()
{
    hookState().reportPath = env("SONOREL_TEST_REPORT");
    if (!hookState().reportPath.empty()) {
        answerMessageBoxes();  // default buttons, no window
        wizardHooks().closeAtOnce = true;  // the new-score wizard closes as it shows
    }
    const std::string quit = env("SONOREL_TEST_QUIT");
    // The value splits at its first colon: "session:cancel" gives way "session" and answer
    // "cancel"; without a colon nothing is set.
    const std::size_t colon = quit.find(':');
    if (colon != std::string::npos) {
        const std::string way = quit.substr(0, colon), answer = quit.substr(colon + 1);
        hookState().quitBySession = way == "session";
        // An unknown answer, or a way other than menu or session, leaves quitAnswer at 0, so no
        // quit is made.
        if (way == "menu" || way == "session")
            hookState().quitAnswer = answer == "yes" ? BoxAnswer::yes
                                   : answer == "no"  ? BoxAnswer::no
                                   : answer == "cancel" ? BoxAnswer::cancel
                                                        : 0;
    }
    std::string ticks = env("SONOREL_TEST_AUTOSAVE_TICKS");
    if (!ticks.empty()) {
        long n = std::strtol(ticks.c_str(), nullptr, 10);
        // Values outside 1..AutosaveIntervalTicks are ignored, as is text that strtol reads as 0,
        // and the interval stays unchanged.
        if (n >= 1 && n <= AutosaveIntervalTicks)
            mainTimerState().autosaveInterval = n;
    }
}

void TestHooksAfterStartup()
{
    std::string title = env("SONOREL_TEST_EDIT");
    if (!title.empty()) {
        scoreHeader().scoreTitle = title;
        setDocumentModified(true);
    }
    std::string zoom = env("SONOREL_TEST_ZOOM");
    if (!zoom.empty())
        ApplyZoomText(zoom, drawingState().CanvasMargin);
    std::string line = env("SONOREL_TEST_LINE");
    if (!line.empty())
        VScroll1_Change(static_cast<int>(std::strtol(line.c_str(), nullptr, 10)));
    std::string wav = env("SONOREL_TEST_WAV");
    if (!wav.empty())
        StartWavCapture(wav);
    if (env("SONOREL_TEST_LINE_TEXTS") == "1") {
        settings()[S::lyricBoxesActive] = 1;
        RequestRedraw();
    }
    // Written last so the report shows every change made above.
    writeReport();
}

void TestHooksAfterAutosave(bool ok)
{
    // Only successful autosaves are counted, but the report is rewritten after failed ones too.
    if (ok)
        ++hookState().autosaves;
    writeReport();
    if (ok && hookState().quitAnswer != 0) {
        // Zeroed as it is read, so the quit is made once, after the first successful autosave.
        const int answer = std::exchange(hookState().quitAnswer, 0);
        // Off the timer tick that autosaved, as a menu click would come.
        QTimer::singleShot(0, [answer] {
            // The parsed answer is handed to the message-box answering before the quit starts, so
            // the save question it raises gets that button.
            answerMessageBoxes({answer});
            if (hookState().quitBySession) {
                // What the session manager sends when the session ends.
                QEvent quit(QEvent::Quit);
                QCoreApplication::sendEvent(qApp, &quit);
            } else {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* window = dynamic_cast<MainWindow*>(widget)) {
                        // Runs menu item "m16" of the first top-level MainWindow found.
                        window->runMenuItem("m16");
                        break;
                    }
            }
            // After a cancel the run goes on, and this report shows its state after the question.
            writeReport();
        });
    }
}

std::string TestStateReport()
{
    std::string report;
    report += "title=" + scoreHeader().scoreTitle + "\n";
    report += std::string("modified=") + (documentModified() ? "1" : "0") + "\n";
    report += "file=" + document().ScoreFileName + "\n";
    report += "autosaves=" + std::to_string(hookState().autosaves) + "\n";
    std::string boxes;
    for (const AskedBox& box : answerMessageBoxes().asked) {
        std::string text = box.text;
        // Line breaks become spaces so every box text stays on the single boxes line; texts "A\nB"
        // and "C" give "boxes=A B|C".
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        boxes += (boxes.empty() ? "" : "|") + text;
    }
    report += "boxes=" + boxes + "\n";
    // One status line for each top-level MainWindow that has status panel 1.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<MainWindow*>(widget); window && window->statusPanel(1))
            report += "status=" + window->statusPanel(1)->text().toStdString() + "\n";
    return report;
}

}  // namespace sonorel
