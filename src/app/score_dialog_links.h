#pragma once
// Connects the small score dialogs to the main window: the menu items that
// open them, the per-line "行设置" buttons, and the hooks through which the
// key tool, placement, printing and the MIDI export reach them.

namespace sonorel {

class MainWindow;

void LinkScoreDialogs(MainWindow* window);
void UnlinkScoreDialogs();

// The menu items these dialogs serve; true when `name` was one of them.
bool RunScoreDialogItem(MainWindow* window, const char* name);

}  // namespace sonorel
