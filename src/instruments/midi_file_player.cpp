/*
 * Plays a parsed MIDI time line by handing its remaining messages to the scheduler as one task
 * stamped in program-clock time. positionUs_ (song time) and startUs_ (the clock time of song time
 * 0) carry the song's place between play, pause and stop. halt() is the one path that cancels the
 * task and turns elapsed clock time back into a position. state() is worked out on each call from
 * the flags, whether the task is still pending, and the clock, so a song that ran past its end
 * reads as stopped without any call.
 */
#include "instruments/midi_file_player.h"

#include <algorithm>
#include <new>

#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/file_places.h"

namespace sonorel {

MidiFilePlayer::MidiFilePlayer(Scheduler& scheduler) : scheduler_(scheduler) {}

MidiFilePlayer::~MidiFilePlayer()
{
    // Withdraws any messages still queued so none are sent after the player is gone.
    scheduler_.cancel(task_);
}

// Records the error and returns it, so a failing call is one `return fail(...)`.
int MidiFilePlayer::fail(int error)
{
    error_ = error;
    return error;
}

int MidiFilePlayer::open(const std::string& path)
{
    close();
    FileReadFault fault = FileReadFault::none;
    auto bytes = readRegularFile(path, MidiTimelineSizeCap, &fault);
    // A file over the size cap is reported as not a song; every other read fault is an invalid
    // file.
    if (!bytes)
        return fail(fault == FileReadFault::tooLarge ? PlayerError::notMidi : PlayerError::invalidFile);
    return openBytes(path, MidiBytes(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

int MidiFilePlayer::openBytes(const std::string& path, MidiBytes bytes)
{
    // Closing first means a parse failure below leaves nothing open, as open() promises.
    close();
    MidiTimeline t;
    try {
        t = BuildMidiTimeline(bytes);
    } catch (const std::bad_alloc&) {
        return fail(PlayerError::notMidi);  // more events than memory for them
    }
    if (!t.ok)
        return fail(PlayerError::notMidi);
    timeline_ = std::move(t);
    path_ = path;
    open_ = true;
    positionUs_ = 0;
    error_ = PlayerError::none;
    return error_;
}

int MidiFilePlayer::play()
{
    if (!open_)
        return fail(PlayerError::notOpen);
    if (!midiOut().isOpen())
        return fail(PlayerError::noOutput);
    // A second play while playing neither reschedules nor restarts; it only clears the error.
    if (state() == PlayerState::playing) {
        error_ = PlayerError::none;
        return error_;
    }
    if (playing_)
        halt();  // it played to its end: the position is the end, so it starts again from the top
    // A stopped song whose position reached the end starts over at 0; a paused one keeps its
    // place.
    if (positionUs_ >= timeline_.lengthUs && !paused_)
        positionUs_ = 0;
    const std::int64_t now = currentClock().nowUs();
    // For example, at clock 10,000,000 us with position 2,000,000 the top falls at 8,000,000, so
    // an event at song time 3,000,000 is sent at 11,000,000.
    startUs_ = now - positionUs_;
    std::vector<TimedMessage> messages;
    const auto& ev = timeline_.events;
    // The events are sorted by time, so a binary search finds the first one at or after the
    // position; earlier ones have already been sent.
    auto first = std::lower_bound(ev.begin(), ev.end(), positionUs_,
                                  [](const TimedMidiEvent& e, std::int64_t us) { return e.atUs < us; });
    messages.reserve(static_cast<std::size_t>(ev.end() - first));
    for (auto it = first; it != ev.end(); ++it)
        messages.push_back({startUs_ + it->atUs, it->message});
    // The task's end is the song's end, which keeps state() playing through silence after the last
    // message.
    task_ = scheduler_.sendAt(std::move(messages), {}, startUs_ + timeline_.lengthUs);
    playing_ = true;
    paused_ = false;
    error_ = PlayerError::none;
    return error_;
}

void MidiFilePlayer::halt()
{
    scheduler_.cancel(task_);
    task_ = 0;
    // The position comes from the elapsed clock time, clamped so a halt after the end leaves it at
    // the song's length.
    if (playing_)
        positionUs_ = std::clamp<std::int64_t>(currentClock().nowUs() - startUs_, 0, timeline_.lengthUs);
    playing_ = false;
}

int MidiFilePlayer::pause()
{
    if (!open_)
        return fail(PlayerError::notOpen);
    // Pausing a song that is stopped or already paused changes nothing and succeeds.
    if (state() == PlayerState::playing) {
        halt();
        paused_ = true;
        midiOut().silence();
    }
    error_ = PlayerError::none;
    return error_;
}

int MidiFilePlayer::stop()
{
    if (!open_)
        return fail(PlayerError::notOpen);
    halt();
    paused_ = false;
    positionUs_ = 0;
    midiOut().silence();
    error_ = PlayerError::none;
    return error_;
}

void MidiFilePlayer::close()
{
    // Only an open song can have a task to cancel or notes to silence.
    if (open_) {
        halt();
        midiOut().silence();
    }
    open_ = false;
    paused_ = false;
    positionUs_ = 0;
    path_.clear();
    timeline_ = MidiTimeline{};
}

PlayerState MidiFilePlayer::state() const
{
    if (!open_)
        return PlayerState::notOpen;
    // Paused is checked before playing_, although pause() has already cleared playing_ through
    // halt().
    if (paused_)
        return PlayerState::paused;
    if (!playing_)
        return PlayerState::stopped;
    // Playing until the last message went out and the song's length has passed.
    if (scheduler_.pending(task_) || currentClock().nowUs() < startUs_ + timeline_.lengthUs)
        return PlayerState::playing;
    // playing_ stays true here; the next play() halts, finds the position at the end and starts
    // from the top.
    return PlayerState::stopped;
}

}  // namespace sonorel
