#pragma once
// The electronic keyboard as the layers below it reach it: real-time
// keyboard entry ("a20") loads it hidden and unloads it, and while
// liveKeyboardInput is 1 the main window forwards its key events to it
// (key codes 0..255 of platform/key_codes.h). The keyboard fills these at
// start-up; an empty one does nothing.

#include <functional>

namespace sonorel {

struct KeyboardWindowHooks {
    // Loads the keyboard without showing it (its keys, beat clock and entry hand-off run).
    std::function<void()> loadHidden;
    // Unloads it; liveKeyboardInput becomes 0.
    std::function<void()> unload;
    // Form_KeyDown / Form_KeyUp of the keyboard.
    std::function<void(int keyCode, int shift)> keyDown;
    std::function<void(int keyCode, int shift)> keyUp;
    // The accompaniment's beat-velocity dialog for pattern type 1..4, modal
    // (filled by the window layer, which holds the dialogs).
    std::function<void(int patternType)> showBeatVelocityDialog;
    // The numbered-conversion settings dialog, shown without waiting; it
    // calls `closed` once when it closes, with true when it started the
    // numbered entry. Empty: the conversion command is not available.
    std::function<void(std::function<void(bool started)> closed)> showConversionDialog;
};

KeyboardWindowHooks& keyboardWindowHooks();

}  // namespace sonorel
