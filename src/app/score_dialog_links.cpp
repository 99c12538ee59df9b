/*
 * Wires the score dialogs, the layout centre and the new-score wizard to the main window by
 * filling their hook structs with lambdas. UnlinkScoreDialogs empties the same hooks again before
 * the layout centre is unloaded. RunScoreDialogItem opens the smaller dialogs from menu items
 * named by short codes.
 */
#include "app/score_dialog_links.h"

#include <QEventLoop>
#include <cstring>

#include "app/app_services.h"
#include "app/line_controls.h"
#include "app/main_window.h"
#include "app/print_commands.h"
#include "dialogs/layout_centre_window.h"
#include "dialogs/line_settings_dialog.h"
#include "dialogs/new_score_wizard.h"
#include "dialogs/score_dialogs_install.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/settings_dialog_hooks.h"
#include "dialogs/small_score_dialogs.h"
#include "dialogs/voice_dialogs.h"
#include "edit/set_up_voices.h"
#include "model/settings.h"
#include "model/startup_services.h"

namespace sonorel {
namespace {

// "设定音色及节拍": the settings dialog for the current voices; returns when
// it has closed and asked for the wizard again.
void runSettingsDialogForWizard()
{
    // A nested event loop keeps this call waiting while the settings dialog is open, and the
    // dialog's request to show the wizard quits it. If the dialog is not visible after
    // SetUpVoices, the call returns at once.
    QEventLoop waiting;
    SettingsDialogHooks& hooks = settingsDialogHooks();
    hooks.wizardWaiting = [] { return wizardState() == 1; };
    hooks.showWizard = [&waiting] { waiting.quit(); };
    SetUpVoices(settings().voices());
    if (SettingsDialog* dialog = LoadedSettingsDialog(); dialog && dialog->isVisible())
        waiting.exec();
    // Cleared before returning, since the lambda refers to the local loop that ends here.
    hooks.showWizard = nullptr;
}

}  // namespace

void LinkScoreDialogs(MainWindow* window)
{
    InstallScoreDialogs([window] { return static_cast<QWidget*>(window); });
    LineControls& controls = window->lineControls();
    controls.settingsRequested = [window, &controls](int index) {
        ShowLineSettingsDialog(index, controls.lineOfBox(index), window);
    };

    // The layout centre and the new-score wizard.
    InstallLayoutCentre();
    PrintWindowHooks& print = printWindowHooks();
    print.showLayoutCentre = [window] { ShowLayoutCentre(window); };
    print.hideLayoutCentre = [] { HideLayoutCentre(); };
    LayoutCentreHooks& layout = layoutCentreHooks();
    layout.refreshPreview = [] {
        callService(startupServices().placeLineControls);
        callService(appServices().paintScore);
        // previewRefreshing is 1 only around this call, so the preview command keeps the open
        // preview's page and leaves the main window as it is.
        settings()[S::previewRefreshing] = 1;
        PrintPreviewCommand();
        settings()[S::previewRefreshing] = 0;
    };
    layout.print = [] { PrecisePrintCommand(); };
    WizardHooks& wizard = wizardHooks();
    wizard.runSettingsDialog = [] { runSettingsDialogForWizard(); };
    wizard.showLayoutCentre = [window] { ShowLayoutCentre(window); };
    appServices().showNewScoreWizard = [window] { RunNewScoreWizard(window); };
}

void UnlinkScoreDialogs()
{
    UninstallScoreDialogs();
    PrintWindowHooks& print = printWindowHooks();
    print.showLayoutCentre = nullptr;
    print.hideLayoutCentre = nullptr;
    layoutCentreHooks() = LayoutCentreHooks{};
    WizardHooks& wizard = wizardHooks();
    wizard.runSettingsDialog = nullptr;
    wizard.showLayoutCentre = nullptr;
    appServices().showNewScoreWizard = nullptr;
    UnloadLayoutCentre();
}

bool RunScoreDialogItem(MainWindow* window, const char* name)
{
    // Names are compared exactly; an unknown name opens nothing and returns false.
    if (std::strcmp(name, "szysbj") == 0)
        ShowInstrumentMarksDialog(window);
    else if (std::strcmp(name, "fpscgn") == 0)
        ShowPartOutputDialog(window);
    else if (std::strcmp(name, "SZZCZQ") == 0)
        ShowCreditsDialog(window);
    else if (std::strcmp(name, "xjxh") == 0)
        ShowBarNumberStyleDialog(window);
    else
        return false;
    return true;
}

}  // namespace sonorel
