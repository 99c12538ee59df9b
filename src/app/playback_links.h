#pragma once
// Connects playback to the main window: the lock of menus and the timer,
// the play cursors (the line markers), following and scrolling, the view's
// return to the first line, and the speed slider while a score plays.

namespace sonorel {

class MainWindow;

void InstallPlaybackLinks(MainWindow& window);

}  // namespace sonorel
