#pragma once
// The one MIDI output of the program. Every live note, program change and
// controller of every part of the program goes to it as a packed short
// message (see short_message.h). Back ends: an embedded synthesizer
// (fluidsynth_out.h), an external port (rtmidi_port_out.h), a silent one and
// a recording one for tests (null_midi_out.h, recording_midi_out.h). The
// current one is chosen in current_midi_out.h.
//
// open() and close() belong to the user-interface thread; sendShort() may
// also be called from a playback thread.

#include <cstdint>
#include <string>

namespace sonorel {

// Result codes of opening an output (0 = success).
namespace MidiOutCode {
inline constexpr int ok = 0;
inline constexpr int failed = 1;     // the back end could not start
inline constexpr int noDevice = 2;   // no such port or no sound library
inline constexpr int noDriver = 6;   // the system offers no MIDI service
}  // namespace MidiOutCode

struct MidiOutStatus {
    int code = MidiOutCode::ok;
    std::string message;  // readable; also set on success when something is worth telling
    bool ok() const { return code == MidiOutCode::ok; }
};

class MidiOut {
public:
    virtual ~MidiOut() = default;
    MidiOut() = default;
    MidiOut(const MidiOut&) = delete;
    MidiOut& operator=(const MidiOut&) = delete;

    // Opens the output; opening an open output changes nothing and succeeds.
    MidiOutStatus open();
    // Silences every sounding note, then closes. Closing a closed output does nothing.
    void close();
    virtual bool isOpen() const = 0;
    // Sends one packed short message; ignored while closed or when the
    // message cannot go on the wire.
    virtual void sendShort(std::uint32_t message) = 0;
    // All-notes-off (CC 123), all-sound-off (CC 120) and reset-all-controllers
    // (CC 121) on each of the 16 channels.
    void silence();

    // The result of the last open().
    const MidiOutStatus& status() const { return status_; }
    // A short name of the back end for messages and settings.
    virtual std::string name() const = 0;

protected:
    virtual MidiOutStatus openDevice() = 0;
    virtual void closeDevice() = 0;

private:
    MidiOutStatus status_;
};

}  // namespace sonorel
