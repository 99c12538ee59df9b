/*
 * Plays a walk against the clock, either one walked in full or one that a worker thread extends
 * piece by piece from a PlayWalkStream. A scheduler task (onTime) sends every event whose time has
 * come, moves each voice's cursor to its latest step, and returns the clock time of its next
 * wake-up. Music time follows from clock time through a base pair and rate_. All shared state sits
 * under mutex_, and grown_ wakes anyone waiting for the walk to grow. halt pauses or stops the
 * play, resume restarts it and sends the programs again, and jumpBack goes back to a saved voice-1
 * step. The stream overload of resume finds the paused place again in a newly walked score.
 */
#include "playback/playback_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/clock.h"

namespace sonorel {

namespace {

// A packed short message keeps the status in its low byte, the key in byte 1 and the velocity in
// byte 2. For 0x6E3C90 that is channel 0, key 60, velocity 110: a note-on.
bool isNoteOn(std::uint32_t m) { return (m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) > 0; }
// Only a note-on status with velocity 0 counts as a note-off here; onTime passes every other
// message through unchanged.
bool isNoteOff(std::uint32_t m) { return (m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) == 0; }
// Gives one slot per channel and key, 0 .. 2047. Channel 2, key 60 gives 2 * 128 + 60 = 316.
std::size_t noteIndex(std::uint32_t m) { return (m & 0x0F) * 128 + ((m >> 8) & 0x7F); }
// As knownMs_, this marks a complete walk: no time is still unknown.
constexpr double never = std::numeric_limits<double>::infinity();

}  // namespace

PlaybackEngine::PlaybackEngine(Scheduler& scheduler, Clock& clock, Hooks hooks)
    : scheduler_(scheduler), clock_(clock), hooks_(std::move(hooks))
{
}

PlaybackEngine::~PlaybackEngine()
{
    // The task is cancelled before the worker is joined, so nothing touches `this` while the
    // engine is torn down.
    scheduler_.cancel(task_);
    stopWorker();
}

void PlaybackEngine::startWorker(std::unique_ptr<PlayWalkStream> stream)
{
    // Cleared before the thread starts, so a flag left set by an earlier stop cannot end the new
    // worker at once.
    stopWorker_ = false;
    // The lambda owns the stream and walks 64 sweeps per piece. It checks the stop flag only
    // between pieces, so stopping waits for at most one piece.
    worker_ = std::thread([this, stream = std::move(stream)] {
        while (!stopWorker_.load()) {
            PlayWalk piece;
            const bool done = stream->walkOn(piece, 64);
            {
                std::lock_guard lock(mutex_);
                // The append happens under mutex_ because onTime reads walk_ on the scheduler's
                // thread. notify_all then wakes onTime or walk() if either is waiting for more.
                appendWalk(std::move(piece), done, stream->settledMs());
            }
            grown_.notify_all();
            if (done)
                break;
        }
    });
}

void PlaybackEngine::stopWorker()
{
    stopWorker_ = true;
    if (worker_.joinable())
        worker_.join();
    stopWorker_ = false;
}

void PlaybackEngine::appendWalk(PlayWalk&& piece, bool complete, double settledMs)
{
    // The stream hands out nothing that belongs before an earlier piece, so appending keeps both
    // lists sorted by time, which the binary searches rely on.
    walk_.events.insert(walk_.events.end(), piece.events.begin(), piece.events.end());
    for (const PlayStep& st : piece.steps) {
        // voices_ holds the highest voice number seen, not a count. currentStep_ grows so that
        // voice number can index it, and new slots start at -1.
        voices_ = std::max(voices_, st.voice);
        if (static_cast<std::size_t>(st.voice) >= currentStep_.size())
            currentStep_.resize(static_cast<std::size_t>(st.voice) + 1, -1);
    }
    walk_.steps.insert(walk_.steps.end(), piece.steps.begin(), piece.steps.end());
    if (complete)
        walk_.endMs = piece.endMs;
    complete_ = complete;
    // Everything before knownMs_ is in walk_. onTime waits or sleeps until this time whenever it
    // catches up.
    knownMs_ = complete ? never : settledMs;
}

std::size_t PlaybackEngine::firstStepAt(double ms) const
{
    // Returns the index of the first step starting at or after ms, or size() if there is none.
    // With starts 0, 500, 500, 1000 and ms = 500 it returns 1.
    return static_cast<std::size_t>(
        std::lower_bound(walk_.steps.begin(), walk_.steps.end(), ms,
                         [](const PlayStep& s, double t) { return s.startMs < t; }) -
        walk_.steps.begin());
}

std::size_t PlaybackEngine::firstEventAt(double ms) const
{
    return static_cast<std::size_t>(
        std::lower_bound(walk_.events.begin(), walk_.events.end(), ms,
                         [](const PlayEvent& e, double t) { return e.atMs < t; }) -
        walk_.events.begin());
}

double PlaybackEngine::musicMsAt(std::int64_t clockUs) const
{
    // rate_ is 1 at speed 4. At speed 8 (rate 2), 250 ms of clock time plays 500 ms of music.
    return baseMusicMs_ + rate_ * static_cast<double>(clockUs - baseClockUs_) / 1000.0;
}

std::int64_t PlaybackEngine::clockUsOf(double musicMs) const
{
    // The inverse of musicMsAt, rounded up so the task never wakes just before an event is due.
    // With base 0 and rate 0.5, music 100 ms maps to base + 200000 us.
    return baseClockUs_ + static_cast<std::int64_t>(std::ceil((musicMs - baseMusicMs_) * 1000.0 / rate_));
}

void PlaybackEngine::play(std::unique_ptr<PlayWalkStream> stream, int speed, int snapshotSpacing, double leadMs)
{
    // The old play is silenced and its worker joined before walk_ is replaced.
    halt(State::Stopped);
    stopWorker();
    PlayWalk first;
    bool done = false;
    // Walks here in small pieces until the walk is complete or the known part reaches leadMs, so
    // the clock starts with enough music already in hand.
    while (!(done = stream->walkOn(first, 4)) && stream->settledMs() < leadMs) {
    }
    start(std::move(first), speed, snapshotSpacing, done ? never : stream->settledMs());
    if (!done) {
        // The whole walk's room taken here: grown piece by piece on the
        // walking thread, the lists would leave that thread's heap holding
        // their old copies after the play.
        {
            std::lock_guard lock(mutex_);
            walk_.events.reserve(stream->expectedEvents());
            walk_.steps.reserve(stream->expectedSteps());
        }
        // The worker starts only after start() has put the first piece into walk_, so its appends
        // follow that piece.
        startWorker(std::move(stream));
    }
    // Scheduled last, so the first tick finds the state Playing.
    schedule();
}

void PlaybackEngine::play(PlayWalk walk, int speed, int snapshotSpacing)
{
    halt(State::Stopped);
    stopWorker();
    start(std::move(walk), speed, snapshotSpacing, never);
    schedule();
}

void PlaybackEngine::start(PlayWalk walk, int speed, int snapshotSpacing, double knownMs)
{
    {
        std::lock_guard lock(mutex_);
        // Resets every piece of play state under one lock. Scheduling is left to the caller.
        walk_ = std::move(walk);
        complete_ = knownMs == never;
        knownMs_ = knownMs;
        nextEvent_ = nextStep_ = 0;
        // Speed is at least 1, and speed 4 is normal speed.
        rate_ = std::max(1, speed) / 4.0;
        baseMusicMs_ = 0;
        baseClockUs_ = clock_.nowUs();
        pausedAtMs_ = 0;
        sounding_.reset();
        // The tick buffers are reserved here, so onTime normally has room without allocating.
        out_.reserve(256);
        started_.reserve(64);
        voices_ = 0;
        for (const PlayStep& s : walk_.steps)
            voices_ = std::max(voices_, s.voice);
        // Indexed by voice number. It always covers 0 .. ChannelMap::voiceCount, even when the
        // walk so far has fewer voices, and -1 means the voice has had no step yet.
        currentStep_.assign(static_cast<std::size_t>(std::max(voices_, ChannelMap::voiceCount)) + 1, -1);
        snapshotSpacing_ = std::clamp(snapshotSpacing, 1, 100);
        voice1Steps_ = 0;
        // Two snapshot slots are used in turn, and -1 marks an empty slot.
        snapshot_[0] = snapshot_[1] = -1;
        snapshotSlot_ = snapshotCount_ = 0;
        state_ = State::Playing;
    }
}

void PlaybackEngine::schedule()
{
    std::int64_t first;
    {
        std::lock_guard lock(mutex_);
        first = clock_.nowUs();
    }
    // onTime's return value is its next due time: -1 once the play is no longer playing or has
    // ended.
    task_ = scheduler_.callAt(first, [this](std::int64_t due) { return onTime(due); });
}

std::int64_t PlaybackEngine::onTime(std::int64_t /*dueUs*/)
{
    // The lists are reused from tick to tick: no allocation while playing.
    std::vector<std::uint32_t> out;
    std::vector<int> started;
    // The member buffers are swapped into locals so that sending can happen after the lock is
    // released while their capacity is kept. They are swapped back at the end.
    out.swap(out_);
    started.swap(started_);
    out.clear();
    started.clear();
    std::array<std::uint32_t, 16> startPrograms{};
    std::size_t startProgramCount = 0;
    bool ended = false;
    std::int64_t next = -1;
    {
        std::unique_lock lock(mutex_);
        // A tick that comes after a pause or stop sends nothing.
        if (state_ != State::Playing) {
            out_.swap(out);
            started_.swap(started);
            return -1;
        }
        // A hair of slack so that rounding never leaves an event due but unsent.
        const double now = musicMsAt(clock_.nowUs()) + 1e-6;
        // The play has caught up with the walk: the next piece is moments away.
        if (!complete_ && knownMs_ <= now)
            grown_.wait(lock, [&] { return complete_ || knownMs_ > now; });
        // Steps come first. Each due step moves its voice's cursor, but bar columns are not
        // reported to stepStarted.
        while (nextStep_ < walk_.steps.size() && walk_.steps[nextStep_].startMs <= now) {
            const PlayStep& s = walk_.steps[nextStep_];
            if (static_cast<std::size_t>(s.voice) < currentStep_.size())
                currentStep_[static_cast<std::size_t>(s.voice)] = static_cast<int>(nextStep_);
            if (s.voice == 1) {
                ++voice1Steps_;
                // Snapshots are taken at voice-1 counts 1, 1 + spacing, 1 + 2 * spacing, and so
                // on; `1 % spacing` makes spacing 1 match every count. With spacing 4, count 5
                // goes to slot 1 and count 9 to slot 0.
                if (voice1Steps_ % snapshotSpacing_ == 1 % snapshotSpacing_) {
                    snapshotSlot_ = (voice1Steps_ / snapshotSpacing_) % 2;
                    snapshot_[snapshotSlot_] = static_cast<int>(nextStep_);
                    // Records the count before the snapshot step, so that counting after a
                    // jumpBack picks up where it was.
                    snapshotVoice1Steps_[snapshotSlot_] = voice1Steps_ - 1;
                    ++snapshotCount_;
                }
            }
            if (!s.barColumn)
                started.push_back(static_cast<int>(nextStep_));
            ++nextStep_;
        }
        // A note-off goes out only if its note is marked as sounding. After sounding_ is cleared,
        // note-offs of notes begun before the pause are dropped, and each key is released once.
        while (nextEvent_ < walk_.events.size() && walk_.events[nextEvent_].atMs <= now) {
            const std::uint32_t m = walk_.events[nextEvent_].message;
            if (isNoteOn(m)) {
                sounding_.set(noteIndex(m));
                out.push_back(m);
            } else if (isNoteOff(m)) {
                if (sounding_.test(noteIndex(m))) {
                    sounding_.reset(noteIndex(m));
                    out.push_back(m);
                }
            } else {
                out.push_back(m);
            }
            ++nextEvent_;
        }
        // The next wake-up is the earlier of the next event and the next step. When all known
        // entries are sent but the walk is incomplete, it is the time more should be known.
        // Otherwise the task waits for endMs and then ends the play.
        if (nextEvent_ < walk_.events.size()) {
            double at = walk_.events[nextEvent_].atMs;
            if (nextStep_ < walk_.steps.size())
                at = std::min(at, walk_.steps[nextStep_].startMs);
            next = clockUsOf(at);
        } else if (nextStep_ < walk_.steps.size()) {
            next = clockUsOf(walk_.steps[nextStep_].startMs);
        } else if (!complete_) {
            next = clockUsOf(knownMs_);
        } else if (now >= walk_.endMs) {
            ended = true;
            state_ = State::Ended;
            // The score-start programs go out again for whatever plays next.
            for (const PlayEvent& e : walk_.events) {
                // Events are sorted by time, so the time-0 program changes are all found before
                // the first later event. At most 16 are kept.
                if (e.atMs > 0 || startProgramCount == startPrograms.size())
                    break;
                if ((e.message & 0xF0) == 0xC0)
                    startPrograms[startProgramCount++] = e.message;
            }
        } else {
            next = clockUsOf(walk_.endMs);
        }
    }
    // Hooks run with mutex_ released, so they may call the engine's locking getters.
    for (std::uint32_t m : out)
        if (hooks_.send)
            hooks_.send(m);
    if (hooks_.stepStarted)
        for (int s : started)
            hooks_.stepStarted(s);
    out_.swap(out);
    started_.swap(started);
    // At the end the output is silenced, then the start programs go out, then the ended hook is
    // called.
    if (ended) {
        if (hooks_.silence)
            hooks_.silence();
        if (hooks_.send)
            for (std::size_t i = 0; i < startProgramCount; ++i)
                hooks_.send(startPrograms[i]);
        if (hooks_.ended)
            hooks_.ended();
    }
    return next;
}

void PlaybackEngine::halt(State next)
{
    // The cancel comes before the lock is taken, so a running tick can finish without deadlock.
    scheduler_.cancel(task_);  // nothing of the task runs after this
    bool silence = false;
    {
        std::lock_guard lock(mutex_);
        // The position is frozen only when playing, and a second halt keeps the first position.
        // Idle and Ended keep their state, but the output is silenced in every case.
        if (state_ == State::Playing)
            pausedAtMs_ = musicMsAt(clock_.nowUs());
        if (state_ == State::Playing || state_ == State::Paused)
            state_ = next;
        silence = true;
        sounding_.reset();
    }
    if (silence && hooks_.silence)
        hooks_.silence();
}

void PlaybackEngine::stop() { halt(State::Stopped); }

void PlaybackEngine::pause()
{
    // When not playing, pause only silences the output.
    if (state() == State::Playing)
        halt(State::Paused);
    else if (hooks_.silence)
        hooks_.silence();
}

void PlaybackEngine::resume()
{
    {
        std::lock_guard lock(mutex_);
        // A stopped play can also resume; it restarts from the position frozen by halt.
        if (state_ != State::Paused && state_ != State::Stopped)
            return;
        baseMusicMs_ = pausedAtMs_;
        baseClockUs_ = clock_.nowUs();
        state_ = State::Playing;
    }
    // The programs in force at the position are sent again: the output was
    // silenced meanwhile, and a section may have changed them since the start.
    std::vector<std::uint32_t> programs;
    {
        std::lock_guard lock(mutex_);
        std::uint32_t last[16] = {};
        bool seen[16] = {};
        // Collects the last program change per channel among the events already sent and every
        // event at time 0, with channels in order of first appearance. If channel 0 got program 5
        // at 0 and program 7 at 2000, and both are sent, program 7 goes out.
        for (std::size_t i = 0; i < walk_.events.size(); ++i) {
            const PlayEvent& e = walk_.events[i];
            if (i >= nextEvent_ && e.atMs > 0)
                break;
            if ((e.message & 0xF0) == 0xC0) {
                last[e.message & 0x0F] = e.message;
                if (!seen[e.message & 0x0F]) {
                    seen[e.message & 0x0F] = true;
                    programs.push_back(e.message & 0x0F);
                }
            }
        }
        for (std::uint32_t& p : programs)
            p = last[p];
    }
    if (hooks_.send)
        for (std::uint32_t m : programs)
            hooks_.send(m);
    schedule();
}

void PlaybackEngine::restoreTo(int step)
{
    // The caller holds mutex_ and passes an index of walk_.steps.
    const double at = walk_.steps[static_cast<std::size_t>(step)].startMs;
    nextStep_ = static_cast<std::size_t>(step);
    // Every event from the step's start on, note-offs of earlier notes excepted
    // (nothing sounds after the pause).
    std::size_t e = 0;
    // A linear scan for the first event at or after the step's time. sounding_ stays clear, so
    // note-offs at that time for notes begun earlier are dropped too.
    while (e < walk_.events.size() && walk_.events[e].atMs < at)
        ++e;
    nextEvent_ = e;
    pausedAtMs_ = at;
    for (int& s : currentStep_)
        s = -1;
    // Each voice's cursor goes to its last step before the restored one.
    for (std::size_t i = 0; i < static_cast<std::size_t>(step); ++i) {
        const PlayStep& s = walk_.steps[i];
        if (static_cast<std::size_t>(s.voice) < currentStep_.size())
            currentStep_[static_cast<std::size_t>(s.voice)] = static_cast<int>(i);
    }
    // The steps that start at the restored moment are where the cursors stand.
    for (std::size_t i = static_cast<std::size_t>(step); i < walk_.steps.size() && walk_.steps[i].startMs <= at; ++i) {
        const PlayStep& s = walk_.steps[i];
        // Bar columns do not take the cursor at the restored moment.
        if (static_cast<std::size_t>(s.voice) < currentStep_.size() && !s.barColumn)
            currentStep_[static_cast<std::size_t>(s.voice)] = static_cast<int>(i);
    }
}

bool PlaybackEngine::jumpBack()
{
    std::lock_guard lock(mutex_);
    // Works only while paused with a snapshot. The current slot is restored and then the older
    // slot becomes current, so repeated calls go further back: with snapshots at counts 5 and 9,
    // the first call goes to 9 and the next to 5.
    if (state_ != State::Paused || snapshotCount_ == 0 || snapshot_[snapshotSlot_] < 0)
        return false;
    restoreTo(snapshot_[snapshotSlot_]);
    voice1Steps_ = snapshotVoice1Steps_[snapshotSlot_];
    if (snapshotCount_ != 1 && snapshot_[1 - snapshotSlot_] >= 0)
        snapshotSlot_ = 1 - snapshotSlot_;
    return true;
}

void PlaybackEngine::setSpeed(int speed)
{
    // The base is moved to the present music time so the position does not jump when the rate
    // changes.
    bool reschedule = false;
    {
        std::lock_guard lock(mutex_);
        const std::int64_t now = clock_.nowUs();
        baseMusicMs_ = musicMsAt(now);
        baseClockUs_ = now;
        rate_ = std::max(1, speed) / 4.0;
        reschedule = state_ == State::Playing;
    }
    if (reschedule) {
        // The pending tick was timed at the old rate, so a new one is due now. The state is
        // checked again because it may have changed between the two locks.
        scheduler_.cancel(task_);
        std::lock_guard lock(mutex_);
        if (state_ != State::Playing)
            return;
        task_ = scheduler_.callAt(clock_.nowUs(), [this](std::int64_t due) { return onTime(due); });
    }
}

void PlaybackEngine::release()
{
    {
        std::lock_guard lock(mutex_);
        // A paused play keeps its walk, so jumpBack and resume still work.
        if (state_ != State::Ended && state_ != State::Stopped)
            return;
    }
    // The worker is stopped before walk_ is dropped, so it cannot append into the empty walk.
    stopWorker();
    PlayWalk gone;
    {
        std::lock_guard lock(mutex_);
        gone = std::move(walk_);
        walk_ = PlayWalk{};
        state_ = State::Idle;
        complete_ = true;
        knownMs_ = never;
        nextEvent_ = nextStep_ = 0;
        pausedAtMs_ = 0;
        voices_ = 0;
        std::fill(currentStep_.begin(), currentStep_.end(), -1);
        voice1Steps_ = 0;
        snapshot_[0] = snapshot_[1] = -1;
        snapshotSlot_ = snapshotCount_ = 0;
    }
    // `gone` is freed here, outside the lock.
}

void PlaybackEngine::resume(std::unique_ptr<PlayWalkStream> stream)
{
    // When not paused, the new stream is only destroyed on return and the old walk plays on.
    if (state() != State::Paused) {
        resume();
        return;
    }
    stopWorker();  // the old walk is of no more use
    // Where the play stands in the old walk.
    double eventMs = never, stepMs = never, pausedMs = 0, anchorMs = 0;
    double snapshotMs[2] = {-1, -1};
    int anchorColumn = 0, anchorLine = 0, anchorArrival = 0;
    {
        std::lock_guard lock(mutex_);
        // If everything is sent, knownMs_ stands in for the next time.
        eventMs = nextEvent_ < walk_.events.size() ? walk_.events[nextEvent_].atMs : knownMs_;
        stepMs = nextStep_ < walk_.steps.size() ? walk_.steps[nextStep_].startMs : knownMs_;
        pausedMs = pausedAtMs_;
        // The anchor is voice 1's current step. Repeats visit a cell more than once, so
        // anchorArrival counts which visit this is: the second pass over a repeated bar gives 2.
        const int a = currentStep_.size() > 1 ? currentStep_[1] : -1;
        if (a >= 0) {
            const PlayStep& at = walk_.steps[static_cast<std::size_t>(a)];
            anchorColumn = at.column;
            anchorLine = at.line;
            anchorMs = at.startMs;
            for (int i = 0; i <= a; ++i) {
                const PlayStep& s = walk_.steps[static_cast<std::size_t>(i)];
                if (s.voice == 1 && s.column == anchorColumn && s.line == anchorLine)
                    ++anchorArrival;
            }
        }
        for (int k = 0; k < 2; ++k)
            if (snapshot_[k] >= 0)
                snapshotMs[k] = walk_.steps[static_cast<std::size_t>(snapshot_[k])].startMs;
    }
    // The same place in the new walk: walk on until it is found and
    // everything up to it is known.
    PlayWalk fresh;
    bool done = false;
    // With no anchor the new walk is taken as is, with shift 0.
    bool found = anchorArrival == 0;
    double shift = 0;
    int arrivals = 0;
    std::size_t scanned = 0;
    for (;;) {
        done = stream->walkOn(fresh, 16);
        // scanned carries over between pieces, so each new step is checked once.
        for (; !found && scanned < fresh.steps.size(); ++scanned) {
            const PlayStep& s = fresh.steps[scanned];
            if (s.voice == 1 && s.column == anchorColumn && s.line == anchorLine && ++arrivals == anchorArrival) {
                found = true;
                // shift is how much later the anchor falls in the new walk. Every old time is
                // moved by it.
                shift = s.startMs - anchorMs;
            }
        }
        // Walking goes on until the new walk is known past every position to be restored, so the
        // searches below see complete lists.
        if (done || (found && stream->settledMs() > std::max({eventMs, stepMs, pausedMs}) + shift))
            break;
    }
    {
        std::lock_guard lock(mutex_);
        walk_ = std::move(fresh);
        complete_ = done;
        knownMs_ = done ? never : stream->settledMs();
        voices_ = 0;
        for (const PlayStep& st : walk_.steps)
            voices_ = std::max(voices_, st.voice);
        // Each position lands on the first entry at or after its shifted time.
        nextEvent_ = firstEventAt(eventMs + shift);
        nextStep_ = firstStepAt(stepMs + shift);
        pausedAtMs_ = pausedMs + shift;
        sounding_.reset();
        std::fill(currentStep_.begin(), currentStep_.end(), -1);
        // currentStep_ keeps its size here, so voices beyond it are skipped.
        for (std::size_t i = 0; i < nextStep_; ++i) {
            const PlayStep& st = walk_.steps[i];
            if (static_cast<std::size_t>(st.voice) < currentStep_.size())
                currentStep_[static_cast<std::size_t>(st.voice)] = static_cast<int>(i);
        }
        for (int k = 0; k < 2; ++k)
            if (snapshot_[k] >= 0) {
                // A snapshot beyond the new walk's known steps is dropped (-1).
                const std::size_t i = firstStepAt(snapshotMs[k] + shift);
                snapshot_[k] = i < walk_.steps.size() ? static_cast<int>(i) : -1;
            }
    }
    if (!done)
        startWorker(std::move(stream));
    // resume restarts the clock at pausedAtMs_, sends the programs in force and schedules the
    // task.
    resume();
}

const PlayWalk& PlaybackEngine::walk() const
{
    std::unique_lock lock(mutex_);
    // Blocks until the worker has appended the final piece.
    grown_.wait(lock, [&] { return complete_; });
    return walk_;
}

PlayStep PlaybackEngine::stepAt(int i) const
{
    std::lock_guard lock(mutex_);
    // An index out of range gives a default PlayStep (voice 0, intoTie -1).
    if (i < 0 || static_cast<std::size_t>(i) >= walk_.steps.size())
        return {};
    return walk_.steps[static_cast<std::size_t>(i)];
}

int PlaybackEngine::stepCount() const
{
    std::lock_guard lock(mutex_);
    return static_cast<int>(walk_.steps.size());
}

int PlaybackEngine::voiceCount() const
{
    std::lock_guard lock(mutex_);
    return voices_;
}

PlaybackEngine::State PlaybackEngine::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

double PlaybackEngine::playPositionMs() const
{
    std::lock_guard lock(mutex_);
    // While playing the position is live. Otherwise it is where the play was halted or restored.
    return state_ == State::Playing ? musicMsAt(clock_.nowUs()) : pausedAtMs_;
}

int PlaybackEngine::currentStep(int voice) const
{
    std::lock_guard lock(mutex_);
    // Returns -1 for a voice outside the table or one with no step yet.
    if (voice < 0 || static_cast<std::size_t>(voice) >= currentStep_.size())
        return -1;
    return currentStep_[static_cast<std::size_t>(voice)];
}

}  // namespace sonorel
