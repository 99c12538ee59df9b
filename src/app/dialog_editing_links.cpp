#include "app/dialog_editing_links.h"

#include <algorithm>

#include "dialogs/new_score_wizard.h"
#include "edit/convert_voice_count.h"
#include "edit/place_symbol.h"
#include "edit/remove_staff.h"
#include "model/score_dialog_hooks.h"
#include "model/settings.h"

namespace sonorel {

void LinkDialogsToEditing()
{
    // A grace-note click opens the grace-note dialog for the anchor it wrote.
    placementHooks().graceNoteDialog = [](int column, int line) {
        if (const auto& dialog = scoreDialogHooks().graceNotes)
            dialog(column, line);
    };
    // "删除此行": the line's voice leaves every system.
    scoreDialogHooks().removeStaffFromSystems = [](int commandIndex) {
        const long long voices = std::max<long long>(1, settings().whole(S::voicesPerSystem));
        const long long line = commandIndex + settings().whole(S::firstVisibleLine);
        RemoveVoiceFromSystems(static_cast<int>(((line % voices) + voices) % voices));
    };
    wizardHooks().convertVoiceCount = [](double oldCount, int newCount) {
        return ConvertVoiceCount(oldCount, newCount);
    };
}

}  // namespace sonorel
