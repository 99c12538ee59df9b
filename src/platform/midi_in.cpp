/*
 * Turns raw MIDI input bytes into packed short messages and queues the note messages for a
 * consumer. The backend hands bytes to receive through a callback. receive reads the clock,
 * decodes under the mutex with MidiInDecoder, sends every decoded message to the current MIDI
 * output, and queues only note-on and note-off before calling wake. The consumer drains the queue
 * with takeEvent. FakeMidiInBackend keeps its state in a shared block, so a test can push bytes
 * through send into whichever callback open installed.
 */
#include "platform/midi_in.h"

#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/rtmidi_port_out.h"
#include "platform/short_message.h"

namespace sonorel {

namespace {

// Data bytes of a channel status: program change and channel pressure one, the rest two.
int dataBytes(int status)
{
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

}  // namespace

// A return of 0 means nothing usable was decoded, and receive treats it that way.
std::uint32_t MidiInDecoder::decode(const unsigned char* bytes, std::size_t count)
{
    if (!bytes || count == 0)
        return 0;
    std::size_t at = 0;
    int status = bytes[0];
    // Real-time bytes can arrive between messages, so clearing the running status on them would
    // break the message in progress.
    if (status >= 0xF0) {
        // System common messages end the running status; real-time ones do not.
        if (status < 0xF8)
            runningStatus_ = 0;
        return 0;
    }
    if (status >= 0x80) {
        runningStatus_ = status;
        at = 1;
    } else {
        // A data byte first reuses the last status. After 90 3C 64, the bytes 40 00 decode as
        // status 0x90, note 0x40, velocity 0.
        status = runningStatus_;
        if (status == 0)
            return 0;
    }
    const int need = dataBytes(status);
    // Incomplete messages are dropped rather than buffered, since each call decodes one delivery
    // on its own.
    if (count - at < static_cast<std::size_t>(need))
        return 0;
    const int d1 = bytes[at];
    const int d2 = need == 2 ? bytes[at + 1] : 0;
    // A status byte where data should be makes the message invalid, so it is dropped.
    if (d1 >= 0x80 || d2 >= 0x80)
        return 0;
    return packShortMessage(status, d1, d2);
}

MidiIn::MidiIn(std::unique_ptr<MidiInBackend> backend, Clock& clock, std::function<void()> wake)
    : backend_(std::move(backend)), clock_(clock), wake_(std::move(wake))
{
}

MidiIn::~MidiIn()
{
    close();
}

MidiInPortList MidiIn::listPorts()
{
    if (!backend_)
        return {{}, "没有 MIDI 输入系统。"};
    return backend_->listPorts();
}

bool MidiIn::open(const std::string& portName, std::string& error)
{
    if (!backend_) {
        error = "没有 MIDI 输入系统。";
        return false;
    }
    close();
    {
        std::lock_guard lock(mutex_);
        // Cleared so that running status and events from the previous port do not carry over to
        // the new one.
        decoder_.reset();
        queue_.clear();
    }
    return backend_->open(
        portName, [this](const unsigned char* bytes, std::size_t count) { receive(bytes, count); }, error);
}

void MidiIn::close()
{
    if (backend_ && backend_->isOpen())
        backend_->close();
}

bool MidiIn::isOpen() const
{
    return backend_ && backend_->isOpen();
}

std::string MidiIn::openedPort() const
{
    return backend_ ? backend_->openedPort() : std::string();
}

void MidiIn::receive(const unsigned char* bytes, std::size_t count)
{
    // Read before taking the lock, so waiting for the lock does not delay the timestamp.
    const std::int64_t us = clock_.nowUs();
    std::uint32_t message;
    {
        std::lock_guard lock(mutex_);
        message = decoder_.decode(bytes, count);
    }
    if (message == 0)
        return;
    // The monitor path: straight to the synth, before anything else.
    midiOut().sendShort(message);
    // Every channel message reaches the synth, but only note-on and note-off are queued for the
    // consumer.
    const int kind = message & 0xF0;
    if (kind != 0x80 && kind != 0x90)
        return;
    {
        std::lock_guard lock(mutex_);
        // Stores the same instant twice, as milliseconds and as microseconds.
        queue_.push_back({message, us / 1000, us});
    }
    // Called after the lock is released, so the woken consumer can call takeEvent without
    // blocking.
    if (wake_)
        wake_();
}

std::optional<MidiInEvent> MidiIn::takeEvent()
{
    std::lock_guard lock(mutex_);
    if (queue_.empty())
        return std::nullopt;
    MidiInEvent e = queue_.front();
    queue_.pop_front();
    return e;
}

std::size_t MidiIn::queued() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

MidiInPortList FakeMidiInBackend::listPorts()
{
    std::lock_guard lock(shared_->mutex);
    return {shared_->ports, shared_->listMessage};
}

bool FakeMidiInBackend::open(const std::string& name, Deliver deliver, std::string& error)
{
    std::lock_guard lock(shared_->mutex);
    ++shared_->opens;
    // Ports are matched by name. An unknown name or failOpen both fail, and opens is counted in
    // both cases.
    const int index = findPortByName(shared_->ports, name);
    if (shared_->failOpen || index < 0) {
        error = "找不到 MIDI 输入端口：" + name;
        return false;
    }
    shared_->deliver = std::move(deliver);
    shared_->opened = shared_->ports[static_cast<std::size_t>(index)];
    return true;
}

void FakeMidiInBackend::close()
{
    std::lock_guard lock(shared_->mutex);
    // Closing a backend that is not open does not increase closes.
    if (!shared_->deliver)
        return;
    ++shared_->closes;
    shared_->deliver = nullptr;
    shared_->opened.clear();
}

bool FakeMidiInBackend::isOpen() const
{
    std::lock_guard lock(shared_->mutex);
    return static_cast<bool>(shared_->deliver);
}

std::string FakeMidiInBackend::openedPort() const
{
    std::lock_guard lock(shared_->mutex);
    return shared_->opened;
}

bool FakeMidiInBackend::send(Shared& shared, std::vector<unsigned char> bytes)
{
    std::lock_guard lock(shared.mutex);
    if (!shared.deliver)
        return false;
    // Calls deliver while holding the shared mutex, which keeps close from clearing the callback
    // halfway through a delivery.
    shared.deliver(bytes.data(), bytes.size());
    return true;
}

}  // namespace sonorel
