#pragma once
// Setting a new voice count without moving any cell: the existing lines are
// read with the new count. Asks first (a changed count removes every bar
// line and the undo history), then opens the settings dialog for the voices.
// Used by the voice-count items of 随心设置 and by the new-score wizard.

#include <functional>

namespace sonorel {

// What SetUpVoices needs of the measure editing and of the windows above
// this layer. The program fills these in; an empty one is skipped, except
// where noted.
struct SetUpVoicesHooks {
    // Puts the check mark on the current count in the voice-count menus.
    std::function<void()> markVoiceCount;
    // Hides the main window and stops its timer.
    std::function<void()> hideMainWindow;
    // Sets the settings dialog's bar chooser to 0, loads the dialog (which
    // loads record 0 and fills it) and shows it without waiting.
    std::function<void()> openSettingsDialog;
};
SetUpVoicesHooks& setUpVoicesHooks();

// Sets voicesPerSystem to n (1..16) and opens the settings dialog. A refused
// question changes nothing and opens nothing.
void SetUpVoices(int n);

// With more than 8 voices and no percussion voice among 0..15, voice 9
// becomes one: percussion flag 1, drum key 35, playing style 0.
void ApplyPercussionDefault(int voiceCount);

}  // namespace sonorel
