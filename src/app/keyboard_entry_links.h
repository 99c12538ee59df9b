#pragma once
// Connects computer-keyboard entry to the main window: one application
// event filter stands for the window's key preview (it sees the keys of the
// window first, leaves keys typed into a text field to that field, and takes
// the keys it routes during an entry mode, and gives the window the keys back
// when a dialog of its closes); the "V" input cursor on the
// canvas and the cursor bar; the speed slider and the line scroll bar; the
// element pop-up menu of a right press on the canvas.

class QMenu;

namespace sonorel {

class MainWindow;

// A null window unlinks.
void LinkKeyboardEntry(MainWindow* window);

// Puts the "V" at the cursor's column and line (the timer calls it).
void MoveInputCursorLabel();

// The pop-up menu "弹出菜单" of the window (for tests).
QMenu* ElementPopupMenu();

}  // namespace sonorel
