#pragma once
// The MIDI input of the MIDI-keyboard mode: the chosen port (remembered in
// "MidiPort.ini", opened by name), the device question, and the session the
// mode owns while it is on. Each key pressed or released on the port is
// handed, on the interface thread and in arrival order, to the staff or
// numbered entry by voice 0's notation; channel messages are echoed to the
// MIDI output on the port's own thread (see platform/midi_in.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/midi_in.h"

namespace sonorel {

// "No port chosen": any value that is no index of the list counts as none.
inline constexpr int NoMidiInDevice = 256;

struct MidiInDeviceState {
    int MidiInDeviceId = NoMidiInDevice;
    std::string MidiInDeviceName;
    int MidiInAskDevice = 0;
    int MidiInPreviousId = NoMidiInDevice;
};
MidiInDeviceState& midiInDeviceState();

// What the session needs from outside; empty members fall back to the
// system's MIDI input, a queued call on the application object, and no
// question (no port chosen).
struct MidiInServices {
    std::function<std::unique_ptr<MidiInBackend>()> makeBackend;
    std::function<void(std::function<void()>)> postToUi;
    // Shows the device dialog for the port list with `preselected` chosen;
    // returns the index confirmed, or nothing when the dialog was closed.
    std::function<std::optional<int>(const MidiInPortList& list, int preselected)> askDevice;
    // An OK box.
    std::function<void(const std::string& text)> showMessage;
};
MidiInServices& midiInServices();

// The entry the dialog preselects: the remembered port by name, else the
// remembered index when it is one, else the first port that is not a
// through port; -1 for an empty list.
int PreselectMidiInPort(const std::vector<std::string>& ports, const std::string& rememberedName,
                        int rememberedIndex);

// ChooseMidiInDevice: asks for the port now and stores the choice for the
// next switch-on. Confirming an empty list keeps the stored choice.
void ChooseMidiInDevice();
// Reads "MidiPort.ini" into MidiInDeviceId and MidiInDeviceName.
void LoadMidiInChoice();

// Opens the input for the MIDI-keyboard mode: the stored port, or, when
// none is stored, the port the user chooses now. False (after showing
// MsgNoMidiInDevice and the reason) when no port opened.
bool OpenMidiKeyboardInput();
// Closes it; nothing happens when it is not open.
void CloseMidiKeyboardInput();
bool MidiKeyboardInputOpen();
// The open session's input (tests feed and inspect it); nullptr when closed.
MidiIn* midiKeyboardInput();
// Hands the queued events to note entry (what the posted call runs).
void DeliverMidiKeyboardEvents();

}  // namespace sonorel
