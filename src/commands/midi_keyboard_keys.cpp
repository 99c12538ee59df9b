/*
 * Toggles MIDI-keyboard entry. Switching on opens the input through a hook, turns off real-time
 * numbered entry if it was on, starts the shared entry mode under "a84" and begins MIDI input.
 * Switching off clears the flag before ending the entry mode and closing the input.
 */
#include "commands/midi_keyboard_keys.h"

#include "commands/input_mode_keys.h"
#include "commands/key_handlers.h"
#include "midiin/midi_keyboard_entry.h"
#include "model/live_entry_state.h"
#include "model/midi_keyboard_hooks.h"
#include "model/settings.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

// Does nothing when there is no "a84" button; otherwise it uses that button's own bar.
void setButton(bool pressed)
{
    ToolBarModel& m = toolBarModel();
    if (const ToolButtonState* b = m.find("a84"))
        m.setPressed(b->bar, "a84", pressed);
}

void showCursorBar(bool shown)
{
    if (const auto& f = inputModeHooks().showCursorBar)
        f(shown);
}

void switchOff()
{
    settings()[S::midiKeyboardInput] = 0;
    EndEntryMode();
    setButton(false);
    if (const auto& close = midiKeyboardHooks().closeInput)
        close();
    showCursorBar(false);
}

void switchOn()
{
    SettingsArray& s = settings();
    const MidiKeyboardHooks& h = midiKeyboardHooks();
    if (!h.openInput || !h.openInput()) {
        // No input: the mode stays off (the reason was shown).
        s[S::midiKeyboardInput] = 0;
        setButton(false);
        return;
    }
    s[S::midiKeyboardInput] = 1;
    LiveEntryState& live = liveEntryState();
    // Real-time numbered entry is switched off in favour of this mode; the canvas is focused only
    // when it was not on.
    if (live.LiveInputOn == 1)
        live.LiveInputOn = 0;
    else if (const auto& focus = inputModeHooks().focusCanvas)
        focus();
    StartEntryMode("a84");
    setButton(true);
    BeginMidiInput();
    showCursorBar(true);
}

}  // namespace

void ToggleMidiKeyboardInput()
{
    // A switch, never remembered as the last input tool.
    settings()[S::oneShotCommand] = 1;
    if (settings().isOne(S::midiKeyboardInput))
        switchOff();
    else
        switchOn();
}

void RegisterMidiKeyboardKeys()
{
    SetKeyHandler(84, [] { ToggleMidiKeyboardInput(); });
}

}  // namespace sonorel
