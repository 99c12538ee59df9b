#include "playback/playback_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/clock.h"

namespace sonorel {

namespace {

bool isNoteOn(std::uint32_t m) { return (m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) > 0; }
bool isNoteOff(std::uint32_t m) { return (m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) == 0; }
std::uint32_t offOf(std::uint32_t on) { return on & 0xFFFF; }

}  // namespace

PlaybackEngine::PlaybackEngine(Scheduler& scheduler, Clock& clock, Hooks hooks)
    : scheduler_(scheduler), clock_(clock), hooks_(std::move(hooks))
{
}

PlaybackEngine::~PlaybackEngine()
{
    scheduler_.cancel(task_);
}

double PlaybackEngine::musicMsAt(std::int64_t clockUs) const
{
    return baseMusicMs_ + rate_ * static_cast<double>(clockUs - baseClockUs_) / 1000.0;
}

std::int64_t PlaybackEngine::clockUsOf(double musicMs) const
{
    return baseClockUs_ + static_cast<std::int64_t>(std::ceil((musicMs - baseMusicMs_) * 1000.0 / rate_));
}

void PlaybackEngine::play(PlayWalk walk, int speed, int snapshotSpacing)
{
    halt(State::Stopped);
    {
        std::lock_guard lock(mutex_);
        walk_ = std::move(walk);
        nextEvent_ = nextStep_ = 0;
        rate_ = std::max(1, speed) / 4.0;
        baseMusicMs_ = 0;
        baseClockUs_ = clock_.nowUs();
        pausedAtMs_ = 0;
        sounding_.clear();
        int voices = 0;
        for (const PlayStep& s : walk_.steps)
            voices = std::max(voices, s.voice);
        currentStep_.assign(static_cast<std::size_t>(voices) + 1, -1);
        snapshotSpacing_ = std::clamp(snapshotSpacing, 1, 100);
        voice1Steps_ = 0;
        snapshot_[0] = snapshot_[1] = -1;
        snapshotSlot_ = snapshotCount_ = 0;
        state_ = State::Playing;
    }
    schedule();
}

void PlaybackEngine::schedule()
{
    std::int64_t first;
    {
        std::lock_guard lock(mutex_);
        first = clock_.nowUs();
    }
    task_ = scheduler_.callAt(first, [this](std::int64_t due) { return onTime(due); });
}

std::int64_t PlaybackEngine::onTime(std::int64_t /*dueUs*/)
{
    std::vector<std::uint32_t> out;
    std::vector<int> started;
    bool ended = false;
    std::int64_t next = -1;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Playing)
            return -1;
        // A hair of slack so that rounding never leaves an event due but unsent.
        const double now = musicMsAt(clock_.nowUs()) + 1e-6;
        while (nextStep_ < walk_.steps.size() && walk_.steps[nextStep_].startMs <= now) {
            const PlayStep& s = walk_.steps[nextStep_];
            if (static_cast<std::size_t>(s.voice) < currentStep_.size())
                currentStep_[static_cast<std::size_t>(s.voice)] = static_cast<int>(nextStep_);
            if (s.voice == 1) {
                ++voice1Steps_;
                if (voice1Steps_ % snapshotSpacing_ == 1 % snapshotSpacing_) {
                    snapshotSlot_ = (voice1Steps_ / snapshotSpacing_) % 2;
                    snapshot_[snapshotSlot_] = static_cast<int>(nextStep_);
                    snapshotVoice1Steps_[snapshotSlot_] = voice1Steps_ - 1;
                    ++snapshotCount_;
                }
            }
            if (!s.barColumn)
                started.push_back(static_cast<int>(nextStep_));
            ++nextStep_;
        }
        while (nextEvent_ < walk_.events.size() && walk_.events[nextEvent_].atMs <= now) {
            const std::uint32_t m = walk_.events[nextEvent_].message;
            if (isNoteOn(m)) {
                sounding_.insert(offOf(m));
                out.push_back(m);
            } else if (isNoteOff(m)) {
                if (sounding_.erase(offOf(m)))
                    out.push_back(m);
            } else {
                out.push_back(m);
            }
            ++nextEvent_;
        }
        if (nextEvent_ < walk_.events.size()) {
            double at = walk_.events[nextEvent_].atMs;
            if (nextStep_ < walk_.steps.size())
                at = std::min(at, walk_.steps[nextStep_].startMs);
            next = clockUsOf(at);
        } else if (nextStep_ < walk_.steps.size()) {
            next = clockUsOf(walk_.steps[nextStep_].startMs);
        } else if (now >= walk_.endMs) {
            ended = true;
            state_ = State::Ended;
        } else {
            next = clockUsOf(walk_.endMs);
        }
    }
    for (std::uint32_t m : out)
        if (hooks_.send)
            hooks_.send(m);
    if (hooks_.stepStarted)
        for (int s : started)
            hooks_.stepStarted(s);
    if (ended) {
        if (hooks_.silence)
            hooks_.silence();
        // The score-start programs go out again for whatever plays next.
        if (hooks_.send)
            for (const PlayEvent& e : walk_.events) {
                if (e.atMs > 0)
                    break;
                if ((e.message & 0xF0) == 0xC0)
                    hooks_.send(e.message);
            }
        if (hooks_.ended)
            hooks_.ended();
    }
    return next;
}

void PlaybackEngine::halt(State next)
{
    scheduler_.cancel(task_);  // nothing of the task runs after this
    bool silence = false;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Playing)
            pausedAtMs_ = musicMsAt(clock_.nowUs());
        if (state_ == State::Playing || state_ == State::Paused)
            state_ = next;
        silence = true;
        sounding_.clear();
    }
    if (silence && hooks_.silence)
        hooks_.silence();
}

void PlaybackEngine::stop() { halt(State::Stopped); }

void PlaybackEngine::pause()
{
    if (state() == State::Playing)
        halt(State::Paused);
    else if (hooks_.silence)
        hooks_.silence();
}

void PlaybackEngine::resume()
{
    {
        std::lock_guard lock(mutex_);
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
    const double at = walk_.steps[static_cast<std::size_t>(step)].startMs;
    nextStep_ = static_cast<std::size_t>(step);
    // Every event from the step's start on, note-offs of earlier notes excepted
    // (nothing sounds after the pause).
    std::size_t e = 0;
    while (e < walk_.events.size() && walk_.events[e].atMs < at)
        ++e;
    nextEvent_ = e;
    pausedAtMs_ = at;
    for (int& s : currentStep_)
        s = -1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(step); ++i) {
        const PlayStep& s = walk_.steps[i];
        if (static_cast<std::size_t>(s.voice) < currentStep_.size())
            currentStep_[static_cast<std::size_t>(s.voice)] = static_cast<int>(i);
    }
    // The steps that start at the restored moment are where the cursors stand.
    for (std::size_t i = static_cast<std::size_t>(step); i < walk_.steps.size() && walk_.steps[i].startMs <= at; ++i) {
        const PlayStep& s = walk_.steps[i];
        if (static_cast<std::size_t>(s.voice) < currentStep_.size() && !s.barColumn)
            currentStep_[static_cast<std::size_t>(s.voice)] = static_cast<int>(i);
    }
}

bool PlaybackEngine::jumpBack()
{
    std::lock_guard lock(mutex_);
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
        scheduler_.cancel(task_);
        std::lock_guard lock(mutex_);
        if (state_ != State::Playing)
            return;
        task_ = scheduler_.callAt(clock_.nowUs(), [this](std::int64_t due) { return onTime(due); });
    }
}

PlaybackEngine::State PlaybackEngine::state() const
{
    std::lock_guard lock(mutex_);
    return state_;
}

double PlaybackEngine::playPositionMs() const
{
    std::lock_guard lock(mutex_);
    return state_ == State::Playing ? musicMsAt(clock_.nowUs()) : pausedAtMs_;
}

int PlaybackEngine::currentStep(int voice) const
{
    std::lock_guard lock(mutex_);
    if (voice < 0 || static_cast<std::size_t>(voice) >= currentStep_.size())
        return -1;
    return currentStep_[static_cast<std::size_t>(voice)];
}

}  // namespace sonorel
