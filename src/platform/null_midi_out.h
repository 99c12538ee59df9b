#pragma once
// A MIDI output that drops everything: the choice "no MIDI output", and the
// output in force until the program chooses one.

#include "platform/midi_out.h"

namespace sonorel {

class NullMidiOut final : public MidiOut {
public:
    bool isOpen() const override { return open_; }
    void sendShort(std::uint32_t) override {}
    std::string name() const override { return "none"; }

protected:
    MidiOutStatus openDevice() override
    {
        open_ = true;
        return {};
    }
    void closeDevice() override { open_ = false; }

private:
    bool open_ = false;
};

}  // namespace sonorel
