#pragma once
// The MIDI input (a MIDI keyboard). A back end delivers the bytes of each
// incoming message on its own thread; MidiIn reads the clock at once, sends
// every channel message (0x80-0xEF) unchanged to the MIDI output so the
// player hears the keyboard without waiting for the interface, and queues
// each note message with its arrival time. The interface thread takes them
// one by one, in arrival order; nothing is merged or reordered.
//
// System messages (sysex, timing clock, 0xF9, active sensing and the rest of
// 0xF0-0xFF) are neither echoed nor queued. A data byte that comes without a
// status byte is read with the status of the channel message before it
// (running status).
//
// Back ends: RtMidi on the ALSA sequencer, and JACK when a server answers
// (rtmidi_port_in.h); a fake one for tests (FakeMidiInBackend below).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sonorel {

class Clock;

// One received channel message (packed, see short_message.h) and the clock
// reading at its arrival.
struct MidiInEvent {
    std::uint32_t message = 0;
    std::int64_t timeMs = 0;
    std::int64_t timeUs = 0;
};

// The ports a back end offers, or why it offers none.
struct MidiInPortList {
    std::vector<std::string> ports;
    std::string message;
};

class MidiInBackend {
public:
    using Deliver = std::function<void(const unsigned char* bytes, std::size_t count)>;
    virtual ~MidiInBackend() = default;
    virtual MidiInPortList listPorts() = 0;
    // Opens the port named `name` (see findPortByName); `deliver` is then
    // called with each message, on any thread, until close() returns.
    // False with a readable reason when it cannot.
    virtual bool open(const std::string& name, Deliver deliver, std::string& error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The full name of the port open, empty while closed.
    virtual std::string openedPort() const = 0;
};

// Turns the bytes of one delivery into a packed channel message, keeping the
// running status between deliveries; 0 for anything that is not a complete
// channel message.
class MidiInDecoder {
public:
    std::uint32_t decode(const unsigned char* bytes, std::size_t count);
    void reset() { runningStatus_ = 0; }

private:
    int runningStatus_ = 0;
};

class MidiIn {
public:
    // `wake` is called (on the back end's thread) after an event was queued;
    // the owner then arranges for takeEvent() to run on its own thread.
    MidiIn(std::unique_ptr<MidiInBackend> backend, Clock& clock, std::function<void()> wake = {});
    ~MidiIn();
    MidiIn(const MidiIn&) = delete;
    MidiIn& operator=(const MidiIn&) = delete;

    MidiInPortList listPorts();
    bool open(const std::string& portName, std::string& error);
    void close();
    bool isOpen() const;
    std::string openedPort() const;

    // What the back end calls for each message.
    void receive(const unsigned char* bytes, std::size_t count);

    // The oldest queued note message, if any.
    std::optional<MidiInEvent> takeEvent();
    std::size_t queued() const;

private:
    std::unique_ptr<MidiInBackend> backend_;
    Clock& clock_;
    std::function<void()> wake_;
    mutable std::mutex mutex_;
    MidiInDecoder decoder_;
    std::deque<MidiInEvent> queue_;
};

// A back end for tests: fixed port names, an open that may be told to fail,
// and send() to deliver bytes as a port would (from any thread).
class FakeMidiInBackend final : public MidiInBackend {
public:
    struct Shared {
        std::mutex mutex;
        std::vector<std::string> ports;
        std::string listMessage;
        bool failOpen = false;
        Deliver deliver;
        std::string opened;
        int opens = 0, closes = 0;
    };
    explicit FakeMidiInBackend(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    MidiInPortList listPorts() override;
    bool open(const std::string& name, Deliver deliver, std::string& error) override;
    void close() override;
    bool isOpen() const override;
    std::string openedPort() const override;

    // Delivers one message's bytes to the open port; false while closed.
    static bool send(Shared& shared, std::vector<unsigned char> bytes);

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace sonorel
