/*
 * Keeps a thread-safe record of sent messages: one mutex guards the open flag, the counters and
 * the list, so tests can read while a playback thread sends.
 */
#include "platform/recording_midi_out.h"

#include "platform/clock.h"

namespace sonorel {

bool RecordingMidiOut::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

void RecordingMidiOut::sendShort(std::uint32_t message)
{
    // The clock is read before locking, so waiting for the mutex does not delay the stamp; a
    // closed output still reads the clock but stores nothing.
    std::int64_t us = nowUs();
    std::int64_t t = nowMs();
    std::lock_guard lock(mutex_);
    if (open_)
        messages_.push_back({t, message, us});
}

std::vector<RecordedMessage> RecordingMidiOut::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::uint32_t> RecordingMidiOut::packed() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::uint32_t> out;
    out.reserve(messages_.size());
    for (const RecordedMessage& m : messages_)
        out.push_back(m.message);
    return out;
}

std::size_t RecordingMidiOut::count() const
{
    std::lock_guard lock(mutex_);
    return messages_.size();
}

void RecordingMidiOut::clear()
{
    std::lock_guard lock(mutex_);
    messages_.clear();
}

int RecordingMidiOut::openCount() const
{
    std::lock_guard lock(mutex_);
    return opens_;
}

int RecordingMidiOut::closeCount() const
{
    std::lock_guard lock(mutex_);
    return closes_;
}

MidiOutStatus RecordingMidiOut::openDevice()
{
    std::lock_guard lock(mutex_);
    open_ = true;
    // Counts real openings only, since MidiOut::open() skips openDevice() on an output that is
    // already open.
    ++opens_;
    return {};
}

void RecordingMidiOut::closeDevice()
{
    std::lock_guard lock(mutex_);
    open_ = false;
    // MidiOut::close() calls silence() first, so one close records 48 controller messages before
    // this runs.
    ++closes_;
}

}  // namespace sonorel
