/*
 * Wires the tool-bar and key commands at start-up. InstallToolbarCommands registers each key group
 * and starts MIDI keyboard input. It points the live-entry hooks at the MIDI note and input
 * functions. It then fills the shared ToolbarCommands with functions that run a button's command
 * and that set or read its pressed state in the tool-bar model.
 */
#include "app/toolbar_commands.h"

#include "app/file_commands.h"
#include "commands/key_handlers.h"
#include "commands/measure_keys.h"
#include "commands/midi_keyboard_keys.h"
#include "commands/palette_fonts.h"
#include "commands/run_toolbar_command.h"
#include "commands/transport_keys.h"
#include "dialogs/midi_in_device_dialog.h"
#include "instruments/live_entry_hooks.h"
#include "midiin/midi_keyboard_entry.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/toolbar_model.h"

namespace sonorel {

ToolbarCommands& toolbarCommands()
{
    return processState<ToolbarCommands>();
}

void InstallToolbarCommands()
{
    RegisterDispatcherKeys();
    RegisterMeasureKeys();
    RegisterPaletteKeys();
    RegisterTransportKeys();
    RegisterMidiKeyboardKeys();
    InstallMidiKeyboardInput();
    LiveEntryHooks& live = liveEntryHooks();
    live.staffNoteEvent = [](std::int64_t t, int note, int velocity, int state) { MidiStaffNoteEvent(t, note, velocity, state); };
    live.jianpuNoteEvent = [](std::int64_t t, int note, int velocity, int state) { MidiJianpuNoteEvent(t, note, velocity, state); };
    live.beginStaffInput = [] { BeginMidiStaffInput(); };
    live.beginJianpuInput = [] { BeginMidiJianpuInput(); };
    // The setting is written before SaveScore or OpenScore runs, so it already reads 1 while they
    // run.
    SetKeyHandler(1, [] {
        settings()[S::oneShotCommand] = 1;
        SaveScore();
    });
    SetKeyHandler(2, [] {
        settings()[S::oneShotCommand] = 1;
        OpenScore();
    });
    ToolbarCommands& c = toolbarCommands();
    c.runToolbarCommand = [](const std::string& key, int bar) { RunToolbarCommand(key, bar); };
    c.setButtonPressed = [](const std::string& key, bool on) {
        ToolBarModel& model = toolBarModel();
        // A key the model does not know is ignored; a known key is set on the bar the model stores
        // for it.
        if (const ToolButtonState* b = model.find(key))
            model.setPressed(b->bar, key, on);
    };
    c.isButtonPressed = [](const std::string& key) { return toolBarModel().pressed(key); };
}

}  // namespace sonorel
