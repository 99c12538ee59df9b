#pragma once
// The program's millisecond clock: monotonic, with an arbitrary start, so
// only differences between readings mean anything. Playback, note sounding
// and the timers read it through nowMs(); timing that must be finer than a
// millisecond (the scheduler of scheduler.h) reads nowUs(). Tests install a
// FakeClock and move time by hand.

#include <atomic>
#include <cstdint>
#include <memory>

namespace sonorel {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed start; never goes backwards.
    virtual std::int64_t nowMs() const = 0;
    // Microseconds on the same scale: nowUs() / 1000 == nowMs(), give or
    // take the moment between two readings.
    virtual std::int64_t nowUs() const { return nowMs() * 1000; }
    // True when the clock follows real time, so a thread may sleep for the
    // time left until a reading; a fake clock has to be polled.
    virtual bool realTime() const { return false; }
};

// The system's monotonic clock.
class SteadyClock final : public Clock {
public:
    std::int64_t nowMs() const override;
    std::int64_t nowUs() const override;
    bool realTime() const override { return true; }
};

// A clock that moves only when told to. Safe to read from another thread
// while the test thread moves it.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t startMs = 0) : nowUs_(startMs * 1000) {}
    // Whole milliseconds, rounded down (also below zero).
    std::int64_t nowMs() const override
    {
        std::int64_t us = nowUs_.load();
        return us >= 0 ? us / 1000 : -((-us + 999) / 1000);
    }
    std::int64_t nowUs() const override { return nowUs_.load(); }
    void advance(std::int64_t ms) { nowUs_ += ms * 1000; }
    void advanceUs(std::int64_t us) { nowUs_ += us; }
    void set(std::int64_t ms) { nowUs_ = ms * 1000; }
    void setUs(std::int64_t us) { nowUs_ = us; }

private:
    std::atomic<std::int64_t> nowUs_;
};

// The current clock of the process (a SteadyClock unless replaced).
Clock& currentClock();
// Replaces the current clock; nullptr restores the system clock.
void setClock(std::unique_ptr<Clock> clock);
// Installs a FakeClock reading `startMs` and returns it.
FakeClock& useFakeClock(std::int64_t startMs = 0);
// currentClock().nowMs().
std::int64_t nowMs();
// currentClock().nowUs().
std::int64_t nowUs();

}  // namespace sonorel
