/*
 * Keeps the process's current MidiOut, starting as a NullMidiOut, and builds outputs from a
 * MidiOutChoice and swaps them in. makeMidiOut does not call open. The kind none, or any value
 * outside the listed kinds, gives a NullMidiOut. useRecordingMidiOut is the only function here
 * that opens the output it installs.
 */
#include "platform/current_midi_out.h"

#include "model/process_state.h"
#include "platform/fluidsynth_out.h"
#include "platform/null_midi_out.h"
#include "platform/recording_midi_out.h"
#include "platform/rtmidi_port_out.h"

namespace sonorel {
namespace {

struct CurrentMidiOut {
    std::unique_ptr<MidiOut> out = std::make_unique<NullMidiOut>();
};

}  // namespace

std::unique_ptr<MidiOut> makeMidiOut(const MidiOutChoice& choice)
{
    switch (choice.kind) {
    case MidiOutKind::synth: {
        FluidSynthOptions options;
        options.soundfont = choice.soundfont;
        return std::make_unique<FluidSynthOut>(options);
    }
    case MidiOutKind::port:
        return std::make_unique<RtMidiPortOut>(choice.portName);
    case MidiOutKind::recording:
        return std::make_unique<RecordingMidiOut>();
    case MidiOutKind::none:
        break;
    }
    return std::make_unique<NullMidiOut>();
}

MidiOut& midiOut()
{
    return *processState<CurrentMidiOut>().out;
}

void setMidiOutBackend(std::unique_ptr<MidiOut> out)
{
    auto& current = processState<CurrentMidiOut>();
    current.out->close();
    current.out = out ? std::move(out) : std::make_unique<NullMidiOut>();
}

void setMidiOutBackend(const MidiOutChoice& choice)
{
    setMidiOutBackend(makeMidiOut(choice));
}

RecordingMidiOut& useRecordingMidiOut()
{
    auto recorder = std::make_unique<RecordingMidiOut>();
    RecordingMidiOut& ref = *recorder;
    setMidiOutBackend(std::move(recorder));
    // Opened only after installing, so the previous output has already been closed when the
    // recorder starts.
    ref.open();
    return ref;
}

}  // namespace sonorel
