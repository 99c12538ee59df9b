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
}

void MainWindow::autosave()
{
    // A run without a slot has no autosave file of its own: the name it
    // would write is slot 0's (the start said so in the status row).
    if (!ownsAutosavePath())
        return;
    ScoreFileResult result = WriteAutosave();
    if (!result)
        showStatus(QString::fromStdString("自动保存失败：" + result.reason));
    TestHooksAfterAutosave(result.ok);
}

}  // namespace sonorel
