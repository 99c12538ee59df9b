#include "instruments/keyboard_entry.h"

#include <memory>

#include "instruments/keyboard_window.h"
#include "model/keyboard_window_hooks.h"
#include "model/process_state.h"
#include "model/settings.h"

namespace sonorel {
namespace {

struct HiddenKeyboard {
    std::unique_ptr<KeyboardWindow> window;
};

}  // namespace

void LoadKeyboardHidden(QWidget* parent)
{
    auto& hidden = processState<HiddenKeyboard>().window;
    if (hidden)
        return;
    hidden = std::make_unique<KeyboardWindow>(parent);
    hidden->loadWindow();
}

void UnloadHiddenKeyboard()
{
    settings()[S::liveKeyboardInput] = 0;
    processState<HiddenKeyboard>().window.reset();
}

KeyboardWindow* hiddenKeyboard()
{
    return processState<HiddenKeyboard>().window.get();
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
    hooks.loadHidden = [parent] { LoadKeyboardHidden(parent); };
    hooks.unload = [] { UnloadHiddenKeyboard(); };
    hooks.keyDown = [](int code, int shift) { HiddenKeyboardKeyDown(code, shift); };
    hooks.keyUp = [](int code, int shift) { HiddenKeyboardKeyUp(code, shift); };
}

}  // namespace sonorel
