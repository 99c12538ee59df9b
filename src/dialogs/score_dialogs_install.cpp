/*
 * Connects the key tool's two key dialogs and the score dialog hooks to the concrete dialogs, and
 * disconnects them again. Each hook asks `parent` for its owner window when the dialog opens, not
 * when it is installed.
 */
#include "dialogs/score_dialogs_install.h"

#include "commands/measure_keys.h"
#include "dialogs/grace_note_dialog.h"
#include "dialogs/key_select_dialog.h"
#include "dialogs/small_score_dialogs.h"
#include "dialogs/staff_key_dialog.h"
#include "dialogs/voice_dialogs.h"
#include "model/score_dialog_hooks.h"

namespace sonorel {

void InstallScoreDialogs(std::function<QWidget*()> parent)
{
    // An empty `parent` gives a null owner, so the dialogs open without a parent window.
    auto owner = [parent] { return parent ? parent() : nullptr; };
    MeasureKeyServices& keys = measureKeyServices();
    keys.showNumberedKeyDialog = [owner] { ShowKeySelectDialog(owner()); };
    keys.showStaffKeyDialog = [owner] { ShowStaffKeyDialog(owner()); };
    ScoreDialogHooks& h = scoreDialogHooks();
    h.graceNotes = [owner](int column, int line) { ShowGraceNoteDialog(column, line, owner()); };
    h.freeText = [owner](const FreeTextChoice& start, int x, int y) {
        return ShowTextInputDialog(start, x, y, owner());
    };
    h.pageNumberOffset = [owner] { return ShowPageNumberDialog(owner()); };
    h.stereo = [owner] { ShowStereoDialog(owner()); };
}

// Clears the same six hooks that InstallScoreDialogs sets, so later callers find no dialog to
// open.
void UninstallScoreDialogs()
{
    MeasureKeyServices& keys = measureKeyServices();
    keys.showNumberedKeyDialog = nullptr;
    keys.showStaffKeyDialog = nullptr;
    ScoreDialogHooks& h = scoreDialogHooks();
    h.graceNotes = nullptr;
    h.freeText = nullptr;
    h.pageNumberOffset = nullptr;
    h.stereo = nullptr;
}

}  // namespace sonorel
