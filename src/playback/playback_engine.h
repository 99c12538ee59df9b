#pragma once
// The playback engine: sends a walked score (play_walk.h) on time from the
// timing scheduler, with play, stop, pause, resume, jump back and a speed
// that may change while it plays.
//
// The play clock runs at speed / 4 of the program clock (4 = normal speed)
// and is re-based on every change of speed, so the music goes on from where
// it was at the new rate. Stop and pause first stop the sending, then
// silence the output, so no note follows them. Positions for a jump back are
// kept at voice 1's steps 1, 1 + n, 1 + 2n ... (n = the snapshot spacing)
// in two alternating slots; a jump back restores whole steps, chords
// included.
//
// Notices (step started, end reached) are called on the timing thread while
// the scheduler runs its thread: a receiver in the interface posts them on.
// The control calls (play, stop, pause, resume, jumpBack, setSpeed) belong
// to one thread, the interface thread.

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/scheduler.h"
#include "playback/play_walk.h"

namespace sonorel {

class Clock;

class PlaybackEngine {
public:
    enum class State { Idle, Playing, Paused, Stopped, Ended };

    struct Hooks {
        // Sends one packed short message (note-on, note-off, program change).
        std::function<void(std::uint32_t)> send;
        // Silences every sounding note (stands for closing and reopening the output).
        std::function<void()> silence;
        // A step has started (its index in the walk's steps).
        std::function<void(int step)> stepStarted;
        // The play ran to its end.
        std::function<void()> ended;
    };

    PlaybackEngine(Scheduler& scheduler, Clock& clock, Hooks hooks);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // Starts a fresh play of `walk` from its beginning. `speed` is the speed
    // slider's value (4 normal); `snapshotSpacing` voice-1 steps between
    // jump-back positions (clamped to 1..100).
    void play(PlayWalk walk, int speed = 4, int snapshotSpacing = 15);
    // The same for a walk still being made: the first `leadMs` of music are
    // walked here, the play starts, and a worker thread walks the rest and
    // hands it over in pieces. Should the play ever catch up with the
    // walk, the timing thread waits for the next piece.
    void play(std::unique_ptr<PlayWalkStream> stream, int speed = 4, int snapshotSpacing = 15,
              double leadMs = 2000);
    // Stops; the position stays (a resume continues from it).
    void stop();
    // Pauses (Playing -> Paused); nothing otherwise.
    void pause();
    // Continues a paused or stopped play, the paused time cut out.
    void resume();
    // Continues a paused play on a fresh walk of the score (edited while
    // paused) from the same place: the voice-1 step the play stood at, found
    // again by its cell and its arrival count there; without it, the same
    // time. Positions for a jump back move along.
    void resume(std::unique_ptr<PlayWalkStream> stream);
    // While paused: moves back to the last kept position, and on a second
    // press to the one before it. Returns false when nothing was restored.
    bool jumpBack();
    // Changes the speed (4 = normal), at once while playing.
    void setSpeed(int speed);
    // Lets go of a play that has ended or been stopped: the walking thread
    // (still walking the rest of a stopped play) ends, the walk's events and
    // steps are given back, and the engine is idle as before its first play
    // (nothing left to resume). Does nothing while playing or paused.
    void release();

    State state() const;
    // The play clock in milliseconds of music (speed 4) at the present.
    double playPositionMs() const;
    // Index of the step of a voice most recently started, or after a jump
    // back the step the play goes on from; -1 none.
    int currentStep(int voice) const;
    // The whole walk of the play; waits for the walk to be complete (a few
    // milliseconds after the start at most). For the interface thread;
    // stepAt() serves the timing thread.
    const PlayWalk& walk() const;
    // A copy of step `i` (a default step when out of range), safe on any thread.
    PlayStep stepAt(int i) const;
    // Steps known so far and the highest voice among them.
    int stepCount() const;
    int voiceCount() const;

private:
    std::int64_t onTime(std::int64_t dueUs);
    double musicMsAt(std::int64_t clockUs) const;  // lock held
    std::int64_t clockUsOf(double musicMs) const;  // lock held
    void start(PlayWalk walk, int speed, int snapshotSpacing, double knownMs);  // lock not held
    void schedule();  // lock not held
    void halt(State next);
    void restoreTo(int snapshotStep);  // lock held
    void startWorker(std::unique_ptr<PlayWalkStream> stream);
    void stopWorker();
    void appendWalk(PlayWalk&& piece, bool complete, double settledMs);  // lock held
    std::size_t firstStepAt(double ms) const;   // lock held
    std::size_t firstEventAt(double ms) const;  // lock held

    Scheduler& scheduler_;
    Clock& clock_;
    Hooks hooks_;
    mutable std::mutex mutex_;
    PlayWalk walk_;
    State state_ = State::Idle;
    Scheduler::TaskId task_ = 0;
    std::size_t nextEvent_ = 0;
    std::size_t nextStep_ = 0;
    double baseMusicMs_ = 0;
    std::int64_t baseClockUs_ = 0;
    double rate_ = 1.0;
    double pausedAtMs_ = 0;
    std::bitset<16 * 128> sounding_;  // note-offs owed, by channel and key
    // Scratch lists of the timing thread, kept so a tick allocates nothing.
    std::vector<std::uint32_t> out_;
    std::vector<int> started_;
    // The walk still being made.
    bool complete_ = true;
    double knownMs_ = 0;  // every event and step before this is in walk_
    int voices_ = 0;
    mutable std::condition_variable grown_;
    std::thread worker_;
    std::atomic<bool> stopWorker_{false};
    std::vector<int> currentStep_;      // by voice
    // Jump-back positions: step indices, two slots.
    int snapshotSpacing_ = 15;
    int voice1Steps_ = 0;
    int snapshot_[2] = {-1, -1};
    int snapshotVoice1Steps_[2] = {0, 0};
    int snapshotSlot_ = 0;
    int snapshotCount_ = 0;
};

}  // namespace sonorel
