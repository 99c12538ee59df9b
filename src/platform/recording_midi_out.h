#pragma once
// A MIDI output that keeps every message sent while it is open, with the
// time of the program clock (clock.h) at which it came, in milliseconds
// and in microseconds. Tests install it
// with useRecordingMidiOut() (current_midi_out.h) and read back what the
// program played.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/midi_out.h"

namespace sonorel {

struct RecordedMessage {
    std::int64_t timeMs = 0;
    std::uint32_t message = 0;  // packed short message
    std::int64_t timeUs = 0;    // the same arrival time in microseconds (timing measurements)
    // Equal when time in milliseconds and message agree.
    bool operator==(const RecordedMessage& o) const { return timeMs == o.timeMs && message == o.message; }
};

class RecordingMidiOut final : public MidiOut {
public:
    bool isOpen() const override;
    void sendShort(std::uint32_t message) override;
    std::string name() const override { return "recording"; }

    // Messages in the order they came.
    std::vector<RecordedMessage> messages() const;
    // The packed messages alone.
    std::vector<std::uint32_t> packed() const;
    std::size_t count() const;
    void clear();
    int openCount() const;
    int closeCount() const;

protected:
    MidiOutStatus openDevice() override;
    void closeDevice() override;

private:
    mutable std::mutex mutex_;
    bool open_ = false;
    int opens_ = 0, closes_ = 0;
    std::vector<RecordedMessage> messages_;
};

}  // namespace sonorel
