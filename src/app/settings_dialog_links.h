#pragma once
// Connects the settings dialogs to the main window: the voice-count items
// open the settings dialog through SetUpVoices, which hides the main window
// and stops its timer; closing the dialog brings both back.

namespace sonorel {

class MainWindow;

void LinkSettingsDialogs(MainWindow* window);
void UnlinkSettingsDialogs();

}  // namespace sonorel
