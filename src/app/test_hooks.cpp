#include "app/test_hooks.h"

#include <QByteArray>
#include <cstdlib>

#include "app/document.h"
#include "app/main_timer.h"
#include "app/view_commands.h"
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

struct TestHookState {
    std::string reportPath;
    int autosaves = 0;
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
    std::string ticks = env("SONOREL_TEST_AUTOSAVE_TICKS");
    if (!ticks.empty()) {
        long n = std::strtol(ticks.c_str(), nullptr, 10);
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
    if (env("SONOREL_TEST_LINE_TEXTS") == "1") {
        settings()[S::lyricBoxesActive] = 1;
        RequestRedraw();
    }
    writeReport();
}

void TestHooksAfterAutosave(bool ok)
{
    if (ok)
        ++hookState().autosaves;
    writeReport();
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
        for (char& c : text)
            if (c == '\r' || c == '\n')
                c = ' ';
        boxes += (boxes.empty() ? "" : "|") + text;
    }
    report += "boxes=" + boxes + "\n";
    return report;
}

}  // namespace sonorel
