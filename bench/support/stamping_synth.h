#pragma once
// A MIDI output for the benchmarks that measure how soon a note sounds: it
// hands every message to the embedded synth (rendering to memory) and notes
// when the last note-on arrived.

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/fluidsynth_out.h"
#include "platform/midi_out.h"

namespace sonorel {

// Hands every message to the embedded synth and notes when a note-on arrived.
class StampingSynth final : public MidiOut {
public:
    StampingSynth() : synth_(FluidSynthOptions{"", false, 44100}) { synth_.open(); }
    bool isOpen() const override { return synth_.isOpen(); }
    void sendShort(std::uint32_t message) override
    {
        synth_.sendShort(message);
        if ((message & 0xF0) == 0x90 && ((message >> 16) & 0x7F) != 0)
            noteOnAt = std::chrono::steady_clock::now();
    }
    std::string name() const override { return "stamping synth"; }
    void render() { synth_.renderFloat(64); }
    std::chrono::steady_clock::time_point noteOnAt{};

protected:
    MidiOutStatus openDevice() override { return {}; }
    void closeDevice() override {}

private:
    FluidSynthOut synth_;
};

}  // namespace sonorel
