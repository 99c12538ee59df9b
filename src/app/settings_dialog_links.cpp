/*
 * Fills the hook tables through which SetUpVoices, the settings dialog, the keyboard window, the
 * measure-key command and start-up reach the main window and the loaded settings dialog.
 * LinkSettingsDialogs stores lambdas that capture the raw window pointer. UnlinkSettingsDialogs
 * sets every one of those hooks back to null, so it has to run while that pointer is still valid.
 */
#include "app/settings_dialog_links.h"

#include "app/main_window.h"
#include "commands/measure_keys.h"
#include "dialogs/beat_velocity_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/settings_dialog_hooks.h"
#include "edit/set_up_voices.h"
#include "model/keyboard_window_hooks.h"
#include "model/startup_services.h"
#include "platform/dialog_owner.h"

#include <QScrollBar>
#include <QSlider>

namespace sonorel {

void LinkSettingsDialogs(MainWindow* window)
{
    SetUpVoicesHooks& voices = setUpVoicesHooks();
    voices.markVoiceCount = [window] { window->markVoiceCount(); };
    // Hiding the main window also stops its timer; showMainWindow below reverses both in the
    // opposite order.
    voices.hideMainWindow = [window] {
        window->hide();
        window->setTimerRunning(false);
    };
    voices.openSettingsDialog = [] { OpenSettingsDialog(); };

    SettingsDialogHooks& dialogs = settingsDialogHooks();
    dialogs.showMainWindow = [window] {
        window->show();
        window->setTimerRunning(true);
    };
    // The settings dialogs take the main window as their parent widget through this hook.
    dialogs.parentWindow = [window] { return static_cast<QWidget*>(window); };
    keyboardWindowHooks().showBeatVelocityDialog = [](int patternType) {
        ShowBeatVelocityDialog(patternType, DialogOwner());
    };
    // A loaded settings dialog, shown or not, follows the metre presets
    // (its metre controls' change handlers run) and a new score's reset.
    measureKeyServices().setDialogMetre = [](int beatsPerBar, int beatUnit) {
        // With no loaded settings dialog, the metre values are dropped, and the next dialog does
        // not receive them from here.
        if (SettingsDialog* d = LoadedSettingsDialog()) {
            d->VScroll6->setValue(beatsPerBar);
            d->VScroll2->setValue(beatUnit);
        }
    };
    // A new score sets the loaded dialog's chooser back to 0; with no dialog loaded, nothing
    // happens.
    startupServices().resetBarChooser = [] {
        if (SettingsDialog* d = LoadedSettingsDialog())
            d->setChooser(0);
    };
}

void UnlinkSettingsDialogs()
{
    SetUpVoicesHooks& voices = setUpVoicesHooks();
    voices.markVoiceCount = nullptr;
    voices.hideMainWindow = nullptr;
    voices.openSettingsDialog = nullptr;
    SettingsDialogHooks& dialogs = settingsDialogHooks();
    dialogs.showMainWindow = nullptr;
    dialogs.parentWindow = nullptr;
    keyboardWindowHooks().showBeatVelocityDialog = nullptr;
    measureKeyServices().setDialogMetre = nullptr;
    startupServices().resetBarChooser = nullptr;
}

}  // namespace sonorel
