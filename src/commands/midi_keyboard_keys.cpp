#include "commands/midi_keyboard_keys.h"

#include "commands/key_handlers.h"
#include "commands/transport_keys.h"
#include "midiin/midi_keyboard_entry.h"
#include "model/live_entry_state.h"
#include "model/midi_keyboard_hooks.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

void setButton(bool pressed)
{
    ToolBarModel& m = toolBarModel();
    if (const ToolButtonState* b = m.find("a84"))
        m.setPressed(b->bar, "a84", pressed);
}

void switchOff()
{
    SettingsArray& s = settings();
    s[S::midiKeyboardInput] = 0;
    UnlockUiAfterPlayback();
    ShowTransportButtonsIdle();
    setButton(false);
    MidiKeyboardHooks& h = midiKeyboardHooks();
    if (h.closeInput)
        h.closeInput();
    if (h.showEntryControls)
        h.showEntryControls(false);
}

void switchOn()
{
    SettingsArray& s = settings();
    LiveEntryState& live = liveEntryState();
    live.LiveInputOn = 0;
    live.LiveCursor[0] = grid().firstNoteColumn() + 1;
    live.LiveLine = 0;
    MidiKeyboardHooks& h = midiKeyboardHooks();
    if (!h.openInput || !h.openInput()) {
        // No input: the mode stays off (the reason was shown).
        s[S::midiKeyboardInput] = 0;
        setButton(false);
        return;
    }
    s[S::midiKeyboardInput] = 1;
    LockUiForPlayback();
    toolBarModel().setEnabled("a84", true);
    setButton(true);
    BeginMidiInput();
    if (h.showEntryControls)
        h.showEntryControls(true);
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
