#pragma once
// The electronic keyboard loaded hidden, for real-time keyboard entry: its
// key handling, beat clock and hand-off to the note entry run with no
// window shown. One such keyboard at a time.

class QWidget;

namespace sonorel {

class KeyboardWindow;

// Loads the keyboard hidden (a second call does nothing).
void LoadKeyboardHidden(QWidget* parent = nullptr);
// Unloads it: liveKeyboardInput becomes 0 and the settings are written as on a close.
void UnloadHiddenKeyboard();
// The hidden keyboard, or nullptr.
KeyboardWindow* hiddenKeyboard();
// Key events the main window forwards while liveKeyboardInput is 1.
void HiddenKeyboardKeyDown(int keyCode, int shift);
void HiddenKeyboardKeyUp(int keyCode, int shift);

// Fills keyboardWindowHooks() (model/keyboard_window_hooks.h) with the above.
void InstallKeyboardWindowHooks(QWidget* parent);

}  // namespace sonorel
