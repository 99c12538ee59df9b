#pragma once
// MIDI input from a port of the ALSA sequencer or, when a server answers, of
// JACK, through RtMidi. No sequencer, no server or no such port: a failed
// open or an empty list with a readable reason, never a crash. System
// exclusive, timing clock and active sensing are not delivered.

#include <memory>

#include "platform/midi_in.h"

namespace sonorel {

class RtMidiInBackend final : public MidiInBackend {
public:
    RtMidiInBackend();
    ~RtMidiInBackend() override;

    MidiInPortList listPorts() override;
    bool open(const std::string& name, Deliver deliver, std::string& error) override;
    void close() override;
    bool isOpen() const override;
    std::string openedPort() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// A new back end on the system's MIDI input.
std::unique_ptr<MidiInBackend> makeSystemMidiInBackend();

}  // namespace sonorel
