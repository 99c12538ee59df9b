#pragma once
// MIDI output to an external port (a hardware synth, a software synth's
// input) through the ALSA sequencer or a JACK server. Set-up never takes the
// program down: without an ALSA sequencer the ports cannot even be listed,
// and without a running JACK server no JACK port is ever opened (the JACK
// back end cannot open a port with no server); both show up as a failed
// open with a readable message.

#include <memory>
#include <string>
#include <vector>

#include "platform/midi_out.h"

namespace sonorel {

struct MidiPortProbe {
    std::vector<std::string> ports;  // names of the output ports found
    std::string message;             // why a system offers no ports, when it does not
};

// Lists the output ports of the ALSA sequencer and, when a server runs, of JACK.
MidiPortProbe probeMidiOutPorts();

// The index of the port named `wanted`: an exact match first, else the first
// name containing it (port names carry client numbers that change); -1 when
// none matches or `wanted` is empty.
int findPortByName(const std::vector<std::string>& names, const std::string& wanted);

class RtMidiPortOut final : public MidiOut {
public:
    // The port to open by name; empty means no port chosen (open fails).
    explicit RtMidiPortOut(std::string portName);
    ~RtMidiPortOut() override;

    bool isOpen() const override;
    void sendShort(std::uint32_t message) override;
    std::string name() const override { return "port"; }
    // The full name of the port opened, empty while closed.
    std::string openedPort() const;

protected:
    MidiOutStatus openDevice() override;
    void closeDevice() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace sonorel
