#pragma once
// The timing scheduler: "send these messages at these clock times; cancel".
//
// A Scheduler keeps tasks on the program clock (clock.h), in microseconds.
// A task is either
//  - a message list: packed MIDI short messages, each with its own absolute
//    time, sent in list order through the scheduler's sink (by default the
//    current MIDI output), then an optional `done` callback; or
//  - an action: a function called at its time, which returns the absolute
//    time of its next call (a beat clock returns start + (k + 1) * interval,
//    so beats never drift) or a negative value to end.
//
// Times are absolute: a task scheduled in the past runs at once, and a late
// event never shifts the ones after it. Cancelling a task guarantees that
// nothing of it runs after cancel() returns, unless cancel() is called from
// inside the task's own callback (then the rest of it does not run).
//
// Two ways to run it:
//  - start() runs a timing thread (at a low real-time priority where the
//    system grants it). With a real-time clock the thread sleeps
//    until shortly before the next event and waits out the rest precisely,
//    so events go out within a fraction of a millisecond of their time while
//    the interface thread stays free. With a fake clock it polls every
//    millisecond of real time.
//  - without start(), the owner calls runDue() (tests with a FakeClock move
//    the clock and then call runDue(): every event due by then runs, in time
//    order, on the calling thread).
//
// Callbacks (actions, `done`) run on the timing thread while start() is in
// force: they must not touch interface objects; post to the interface thread
// instead (QMetaObject::invokeMethod with a queued connection). They may
// schedule and cancel tasks. The sink may be called from the timing thread;
// MidiOut::sendShort allows that.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace sonorel {

class Clock;

struct TimedMessage {
    std::int64_t atUs = 0;       // absolute clock time in microseconds
    std::uint32_t message = 0;   // packed short message (short_message.h)
};

class Scheduler {
public:
    using TaskId = std::uint64_t;
    using Sink = std::function<void(std::uint32_t message)>;
    // Called at its due time with that time; returns the next due time, or < 0 to end.
    using Action = std::function<std::int64_t(std::int64_t dueUs)>;

    // `clock` must outlive the scheduler; an empty sink sends to midiOut().
    explicit Scheduler(Clock& clock, Sink sink = {});
    // Follows the process's current clock (clock.h), whichever it is at each reading.
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Messages at their times (kept in the given order; times should not
    // fall, a falling time is sent as soon as its turn comes). `done` runs
    // once after the last message; an empty list runs only `done`, at `doneAtUs`
    // or at once when that is < 0. With messages, `done` runs at the later of
    // the last message and `doneAtUs`.
    TaskId sendAt(std::vector<TimedMessage> messages, std::function<void()> done = {},
                  std::int64_t doneAtUs = -1);
    // An action first called at `firstUs`.
    TaskId callAt(std::int64_t firstUs, Action action);
    // Removes a task; an unknown or finished task is fine.
    void cancel(TaskId id);
    void cancelAll();
    // True while the task has something left to run.
    bool pending(TaskId id) const;

    // Starts the timing thread (does nothing when it runs).
    void start();
    // Stops the timing thread; tasks stay and run again after start() or runDue().
    void stop();
    bool running() const;
    // True when the timing thread got the low real-time priority it asks for
    // (the system may refuse it; then it runs at normal priority).
    bool realTimePriority() const;

    // Runs everything due by the clock's present reading, on this thread.
    // Returns the number of events run. Not to be mixed with start().
    int runDue();

    // How long before an event the thread stops sleeping and waits actively
    // (real-time clocks only).
    static constexpr std::int64_t spinMarginUs = 1500;

private:
    static Clock& currentClockReader();
    struct Task {
        std::vector<TimedMessage> messages;
        std::size_t next = 0;
        std::function<void()> done;
        std::int64_t doneAtUs = -1;
        Action action;
        std::int64_t actionDueUs = 0;
        bool doneRun = false;
    };
    static bool hasEvent(const Task& t);
    // Due time of the task's next event (hasEvent must hold).
    static std::int64_t dueOf(const Task& t);
    // Runs one due event of the earliest task, if any is due by `nowUs`.
    // Called with the lock held; releases it around callbacks.
    bool runOne(std::unique_lock<std::mutex>& lock, std::int64_t nowUs);
    std::int64_t earliestDue() const;
    void threadMain();
    void send(std::uint32_t message);

    Clock& clock_;
    Sink sink_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<TaskId, Task> tasks_;
    TaskId nextId_ = 1;
    TaskId runningTask_ = 0;  // the task whose callback is running now
    std::thread::id callbackThread_;  // the thread running that callback
    bool stopping_ = false;
    bool realTimePriority_ = false;
    std::thread thread_;
    std::thread::id threadId_;
};

}  // namespace sonorel
