#pragma once
// The program's millisecond clock: monotonic, with an arbitrary start, so
// only differences between readings mean anything. Playback, note sounding
// and the timers read it through nowMs(); tests install a FakeClock and move
// time by hand.

#include <atomic>
#include <cstdint>
#include <memory>

namespace sonorel {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed start; never goes backwards.
    virtual std::int64_t nowMs() const = 0;
};

// The system's monotonic clock.
class SteadyClock final : public Clock {
public:
    std::int64_t nowMs() const override;
};

// A clock that moves only when told to. Safe to read from another thread
// while the test thread moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t startMs = 0) : now_(startMs) {}
    std::int64_t nowMs() const override { return now_.load(); }
    void advance(std::int64_t ms) { now_ += ms; }
    void set(std::int64_t ms) { now_ = ms; }

private:
    std::atomic<std::int64_t> now_;
};

// The current clock of the process (a SteadyClock unless replaced).
Clock& currentClock();
// Replaces the current clock; nullptr restores the system clock.
void setClock(std::unique_ptr<Clock> clock);
// Installs a FakeClock reading `startMs` and returns it.
FakeClock& useFakeClock(std::int64_t startMs = 0);
// currentClock().nowMs().
std::int64_t nowMs();

}  // namespace sonorel
