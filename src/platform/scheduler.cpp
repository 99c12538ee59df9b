#include "platform/scheduler.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <pthread.h>
#include <sched.h>

#include "platform/clock.h"
#include "platform/current_midi_out.h"

namespace sonorel {

Scheduler::Scheduler(Clock& clock, Sink sink) : clock_(clock), sink_(std::move(sink)) {}

namespace {

// Reads whichever clock is the process's current one at each reading, so a
// scheduler made before a test installs its clock still follows it.
class CurrentClockReader final : public Clock {
public:
    std::int64_t nowMs() const override { return sonorel::nowMs(); }
    std::int64_t nowUs() const override { return sonorel::nowUs(); }
    bool realTime() const override { return currentClock().realTime(); }
};

}  // namespace

Scheduler::Scheduler() : Scheduler(currentClockReader()) {}

Clock& Scheduler::currentClockReader()
{
    static CurrentClockReader reader;
    return reader;
}

Scheduler::~Scheduler()
{
    stop();
}

void Scheduler::send(std::uint32_t message)
{
    if (sink_)
        sink_(message);
    else
        midiOut().sendShort(message);
}

Scheduler::TaskId Scheduler::sendAt(std::vector<TimedMessage> messages, std::function<void()> done,
                                    std::int64_t doneAtUs)
{
    std::lock_guard lock(mutex_);
    TaskId id = nextId_++;
    Task& t = tasks_[id];
    t.messages = std::move(messages);
    t.done = std::move(done);
    t.doneAtUs = doneAtUs;
    wake_.notify_all();
    return id;
}

Scheduler::TaskId Scheduler::callAt(std::int64_t firstUs, Action action)
{
    std::lock_guard lock(mutex_);
    TaskId id = nextId_++;
    Task& t = tasks_[id];
    t.action = std::move(action);
    t.actionDueUs = firstUs;
    wake_.notify_all();
    return id;
}

void Scheduler::cancel(TaskId id)
{
    std::unique_lock lock(mutex_);
    tasks_.erase(id);
    // A callback of this task running on another thread finishes first.
    // (Id 0 is never a task: while nothing runs, runningTask_ is 0 too.)
    if (id != 0 && std::this_thread::get_id() != callbackThread_)
        wake_.wait(lock, [&] { return runningTask_ != id; });
    wake_.notify_all();
}

void Scheduler::cancelAll()
{
    std::unique_lock lock(mutex_);
    tasks_.clear();
    if (std::this_thread::get_id() != callbackThread_)
        wake_.wait(lock, [&] { return runningTask_ == 0; });
    wake_.notify_all();
}

bool Scheduler::pending(TaskId id) const
{
    std::lock_guard lock(mutex_);
    return tasks_.count(id) != 0;
}

bool Scheduler::hasEvent(const Task& t)
{
    return t.action || t.next < t.messages.size() || !t.doneRun;
}

std::int64_t Scheduler::dueOf(const Task& t)
{
    if (t.action)
        return t.actionDueUs;
    if (t.next < t.messages.size())
        return t.messages[t.next].atUs;
    std::int64_t last = t.messages.empty() ? std::numeric_limits<std::int64_t>::min() : t.messages.back().atUs;
    return t.doneAtUs < 0 ? last : std::max(last, t.doneAtUs);
}

std::int64_t Scheduler::earliestDue() const
{
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const auto& [id, t] : tasks_)
        if (hasEvent(t))
            best = std::min(best, dueOf(t));
    return best;
}

bool Scheduler::runOne(std::unique_lock<std::mutex>& lock, std::int64_t nowUs)
{
    // The task with the earliest due event (ties: the older task).
    TaskId chosen = 0;
    std::int64_t best = 0;
    for (auto& [id, t] : tasks_) {
        if (!hasEvent(t))
            continue;
        std::int64_t due = dueOf(t);
        if (chosen == 0 || due < best) {
            chosen = id;
            best = due;
        }
    }
    if (chosen == 0 || best > nowUs)
        return false;
    Task& t = tasks_.at(chosen);
    if (t.action) {
        Action action = t.action;  // the task may be cancelled while it runs
        runningTask_ = chosen;
        callbackThread_ = std::this_thread::get_id();
        lock.unlock();
        std::int64_t next = action(best);
        lock.lock();
        runningTask_ = 0;
        callbackThread_ = {};
        wake_.notify_all();
        auto it = tasks_.find(chosen);
        if (it != tasks_.end()) {
            if (next < 0)
                tasks_.erase(it);
            else
                it->second.actionDueUs = next;
        }
        return true;
    }
    if (t.next < t.messages.size()) {
        send(t.messages[t.next++].message);
        if (t.next == t.messages.size() && !t.done)
            tasks_.erase(chosen);
        return true;
    }
    t.doneRun = true;
    std::function<void()> done = std::move(t.done);
    tasks_.erase(chosen);
    if (done) {
        runningTask_ = chosen;
        callbackThread_ = std::this_thread::get_id();
        lock.unlock();
        done();
        lock.lock();
        runningTask_ = 0;
        callbackThread_ = {};
        wake_.notify_all();
    }
    return true;
}

int Scheduler::runDue()
{
    std::unique_lock lock(mutex_);
    int count = 0;
    while (runOne(lock, clock_.nowUs()))
        ++count;
    return count;
}

void Scheduler::start()
{
    std::lock_guard lock(mutex_);
    if (thread_.joinable())
        return;
    stopping_ = false;
    thread_ = std::thread([this] { threadMain(); });
    threadId_ = thread_.get_id();
    // Timing matters more than throughput here: ask for a low real-time
    // priority, as sound programs do. Where the system refuses, the thread
    // keeps its normal priority and events may come later on a busy machine.
    sched_param param{};
    param.sched_priority = std::min(10, sched_get_priority_max(SCHED_FIFO));
    realTimePriority_ = pthread_setschedparam(thread_.native_handle(), SCHED_FIFO, &param) == 0;
}

void Scheduler::stop()
{
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable())
            return;
        stopping_ = true;
        wake_.notify_all();
    }
    if (std::this_thread::get_id() == threadId_) {
        thread_.detach();  // stopped from its own callback: it ends after the callback
        return;
    }
    thread_.join();
    std::lock_guard lock(mutex_);
    threadId_ = {};
}

bool Scheduler::realTimePriority() const
{
    std::lock_guard lock(mutex_);
    return realTimePriority_;
}

bool Scheduler::running() const
{
    std::lock_guard lock(mutex_);
    return thread_.joinable();
}

void Scheduler::threadMain()
{
    using namespace std::chrono;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        std::int64_t now = clock_.nowUs();
        if (runOne(lock, now))
            continue;
        std::int64_t due = earliestDue();
        if (due == std::numeric_limits<std::int64_t>::max()) {
            wake_.wait(lock, [&] { return stopping_ || earliestDue() != std::numeric_limits<std::int64_t>::max(); });
            continue;
        }
        std::int64_t left = due - clock_.nowUs();
        if (!clock_.realTime()) {
            wake_.wait_for(lock, milliseconds(1));
        } else if (left > spinMarginUs) {
            // Sleep until shortly before the event; a new task or a cancel wakes us.
            wake_.wait_for(lock, microseconds(left - spinMarginUs));
        } else if (left > 0) {
            // The last stretch: wait actively, letting others in now and then.
            lock.unlock();
            while (clock_.nowUs() < due && !stopping_)
                std::this_thread::yield();
            lock.lock();
        }
    }
}

}  // namespace sonorel
