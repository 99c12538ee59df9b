// The main window's 56-ms timer and the autosave it writes.

#include <QScrollBar>

#include "app/autosave.h"
#include "app/instance_lock.h"
#include "app/keyboard_entry_links.h"
#include "app/main_timer.h"
#include "app/main_window.h"
#include "app/test_hooks.h"
#include "app/view_commands.h"
#include "model/live_entry_state.h"
#include "platform/file_places.h"
#include "platform/message_box.h"

namespace sonorel {

void MainWindow::tick()
{
    MainTimerHooks hooks;
    hooks.setPageStep = [this](int lines) {
        viewState().scroll.pageStep = lines;
        vscroll_->setPageStep(lines);
    };
    hooks.autosave = [this] { autosave(); };
    hooks.setCaption = [this](const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); };
    hooks.liveInputOn = [] { return liveEntryState().LiveInputOn == 1; };
    hooks.moveInputCursor = [] { MoveInputCursorLabel(); };
    MainTimerTick(hooks);
    // A data folder refused while the program runs (removed, and another
    // user's put in its place): said once, as the start says it.
    if (const std::string news = takeUserDataFolderNews(); !news.empty()) {
        showStatus(QString::fromStdString(news));
        messageBox(news + "。");
    }
}

void MainWindow::autosave()
{
    // A run without a slot has no autosave file of its own: the name it
    // would write is slot 0's (the start said so in the status row). Until
    // the start has settled an earlier run's copy, that copy has the name.
    if (!ownsAutosavePath() || !startSettledCopies())
        return;
    ScoreFileResult result = WriteAutosave();
    // A refused data folder is told once (tick), not at every autosave.
    if (!result && userDataFolderRefusal().empty())
        showStatus(QString::fromStdString("自动保存失败：" + result.reason));
    if (const std::string notice = takeAutosaveNotice(); !notice.empty())
        showStatus(QString::fromStdString(notice));
    TestHooksAfterAutosave(result.ok);
}

}  // namespace sonorel
