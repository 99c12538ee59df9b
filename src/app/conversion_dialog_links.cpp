/*
 * Fills the conversion dialog's hooks with lambdas over the main window, and points the click-mode
 * and keyboard-window hooks at the dialog's functions. A nullptr clears all of them.
 */
#include "app/conversion_dialog_links.h"

#include "app/main_window.h"
#include "dialogs/conversion_dialog.h"
#include "edit/click_modes.h"
#include "model/keyboard_window_hooks.h"

namespace sonorel {

void LinkConversionDialog(MainWindow* window)
{
    ConversionDialogHooks& hooks = conversionDialogHooks();
    if (!window) {
        hooks = ConversionDialogHooks{};
        clickModeHooks().showPickedPoint = nullptr;
        keyboardWindowHooks().showConversionDialog = nullptr;
        return;
    }
    // The window's timer stops while the dialog hides the window and starts again when the window
    // is shown.
    hooks.hideMainWindow = [window] {
        window->hide();
        window->setTimerRunning(false);
    };
    hooks.showMainWindow = [window] {
        window->show();
        window->setTimerRunning(true);
    };
    hooks.parentWindow = [window] { return static_cast<QWidget*>(window); };
    clickModeHooks().showPickedPoint = [] { ShowPickedPointInConversionDialog(); };
    keyboardWindowHooks().showConversionDialog = [](std::function<void(bool)> closed) {
        ShowConversionDialog(std::move(closed));
    };
}

}  // namespace sonorel
