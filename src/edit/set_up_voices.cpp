/*
 * Changes the voice count after asking, then hands the rest to the windows through the
 * process-wide hooks. An answer of 0 changes nothing; 2 also clears the bar lines and the undo
 * history. The percussion default is applied before the settings dialog opens, so the dialog loads
 * voice 9's new values.
 */
#include "edit/set_up_voices.h"

#include "edit/bar_line_setup.h"

#include <algorithm>

#include "model/process_state.h"
#include "model/settings.h"
#include "model/startup_services.h"

namespace sonorel {

SetUpVoicesHooks& setUpVoicesHooks()
{
    return processState<SetUpVoicesHooks>();
}

void ApplyPercussionDefault(int voiceCount)
{
    SettingsArray& s = settings();
    if (voiceCount <= 8)
        return;
    // Any voice among 0..15 that is already percussion leaves every voice as it is.
    for (int v = 0; v < 16; ++v)
        if (s.isOne(S::voicePercussion + v))
            return;
    s.voicePercussion(9) = 1;
    s.voiceProgram(9) = 35;
    s.voiceStyle(9) = 0;
}

void SetUpVoices(int n)
{
    const SetUpVoicesHooks& hooks = setUpVoicesHooks();
    n = std::clamp(n, 1, 16);
    SettingsArray& s = settings();
    const int answer = ConfirmVoiceChange(n);
    if (answer == 0)
        return;
    s[S::voicesPerSystem] = static_cast<float>(n);
    callService(hooks.markVoiceCount);
    if (answer == 2)
        ClearBarLinesAndUndo();
    callService(hooks.hideMainWindow);
    ApplyPercussionDefault(n);
    callService(hooks.openSettingsDialog);
}

}  // namespace sonorel
