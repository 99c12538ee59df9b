#pragma once
// Connects the block editing to the main window: the click modes of the
// placement, the text tool's dialogs, the block delete and the row shifts of
// the tool bar.

namespace sonorel {

class MainWindow;

// With a window: fills the hooks; with nullptr: empties them.
void LinkBlockEditing(MainWindow* window);

}  // namespace sonorel
