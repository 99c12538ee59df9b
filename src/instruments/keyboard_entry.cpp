/*
 * Keeps at most one hidden KeyboardWindow in process state and routes loading, unloading and
 * forwarded key events to it. InstallKeyboardWindowHooks puts these functions into
 * keyboardWindowHooks, so callers reach the window without seeing its type.
 */
#include "instruments/keyboard_entry.h"

#include <QPointer>

#include "instruments/keyboard_window.h"
#include "model/keyboard_window_hooks.h"
#include "model/process_state.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// The window belongs to its Qt parent when it has one (the main window may
// go first at exit); the pointer only watches it.
struct HiddenKeyboard {
    // QPointer clears itself when the widget is destroyed, so a window deleted by its parent
    // leaves hiddenKeyboard() returning nullptr instead of a dangling pointer.
    QPointer<KeyboardWindow> window;
};

}  // namespace

void LoadKeyboardHidden(QWidget* parent)
{
    auto& hidden = processState<HiddenKeyboard>().window;
    // A window that is still alive makes a second load do nothing.
    if (hidden)
        return;
    hidden = new KeyboardWindow(parent);
    hidden->loadWindow();
}

void UnloadHiddenKeyboard()
{
    settings()[S::liveKeyboardInput] = 0;
    // The setting is cleared before the window goes; deleting nullptr does nothing, so a second
    // unload only clears the setting again.
    delete processState<HiddenKeyboard>().window.data();
}

KeyboardWindow* hiddenKeyboard()
{
    return processState<HiddenKeyboard>().window.data();
}

void HiddenKeyboardKeyDown(int keyCode, int)
{
    if (KeyboardWindow* w = hiddenKeyboard())
        w->keyDownCode(keyCode);
}

void HiddenKeyboardKeyUp(int keyCode, int)
{
    if (KeyboardWindow* w = hiddenKeyboard())
        w->keyUpCode(keyCode);
}

void InstallKeyboardWindowHooks(QWidget* parent)
{
    KeyboardWindowHooks& hooks = keyboardWindowHooks();
    // The parent is captured by value when the hooks are installed, and every later load uses it.
    hooks.loadHidden = [parent] { LoadKeyboardHidden(parent); };
    hooks.unload = [] { UnloadHiddenKeyboard(); };
    hooks.keyDown = [](int code, int shift) { HiddenKeyboardKeyDown(code, shift); };
    hooks.keyUp = [](int code, int shift) { HiddenKeyboardKeyUp(code, shift); };
}

}  // namespace sonorel
