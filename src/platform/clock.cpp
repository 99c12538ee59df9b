/*
 * Keeps the process's current Clock in process state, starting as a SteadyClock, and routes the
 * free nowMs and nowUs through it. Replacing the clock destroys the previous one, so references
 * from currentClock or useFakeClock last only until the next setClock.
 */
#include "platform/clock.h"

#include <chrono>

#include "model/process_state.h"

namespace sonorel {
namespace {

struct ClockState {
    std::unique_ptr<Clock> clock = std::make_unique<SteadyClock>();
};

}  // namespace

std::int64_t SteadyClock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SteadyClock::nowUs() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

Clock& currentClock()
{
    return *processState<ClockState>().clock;
}

void setClock(std::unique_ptr<Clock> clock)
{
    processState<ClockState>().clock = clock ? std::move(clock) : std::make_unique<SteadyClock>();
}

FakeClock& useFakeClock(std::int64_t startMs)
{
    auto fake = std::make_unique<FakeClock>(startMs);
    // The reference is taken before the move, since fake is empty afterwards.
    FakeClock& ref = *fake;
    setClock(std::move(fake));
    return ref;
}

std::int64_t nowMs()
{
    return currentClock().nowMs();
}

std::int64_t nowUs()
{
    return currentClock().nowUs();
}

}  // namespace sonorel
