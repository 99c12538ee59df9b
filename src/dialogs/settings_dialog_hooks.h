#pragma once
// What the settings dialogs need of the main window and the new-score
// wizard, which sit above them. The program fills these in; an empty one is
// skipped (the dialogs work alone in tests).

#include <functional>

class QWidget;

namespace sonorel {

struct SettingsDialogHooks {
    // Shows the main window again and restarts its timer.
    std::function<void()> showMainWindow;
    // True while the new-score wizard has handed over to the settings dialog.
    std::function<bool()> wizardWaiting;
    // Shows the new-score wizard again, modal.
    std::function<void()> showWizard;
    // The window the modal dialogs belong to (may return nullptr).
    std::function<QWidget*()> parentWindow;
};

SettingsDialogHooks& settingsDialogHooks();

}  // namespace sonorel
