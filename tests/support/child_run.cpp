/*
 * Runs a piece of test work in a forked child and turns the way the child ended into a ChildEnd.
 * runForked serves both the plain run and the memory-bounded run, and polls for the child's end
 * until a deadline passes. runInTracedChild has the child ask to be traced and stops it at every
 * system call so the caller's look can run. It uses a Deadline thread to kill the child at the
 * time limit. The child reports through its exit code, which endOf maps back; a signal or an
 * unknown code counts as crashed.
 */
#include "child_run.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define SONOREL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SONOREL_TEST_ASAN 1
#endif
#endif

#ifdef SONOREL_TEST_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace sonorel::test {
namespace {

// These are the child's exit codes. endOf reports exitThrew and exitNotTraced as crashed, but
// runInTracedChild checks for exitNotTraced before that happens.
enum ChildExitCode { exitPassed = 0, exitFailed = 1, exitThrew = 2, exitOverMemory = 3, exitNotTraced = 4 };

// The largest single allocation seen since the hook was installed.
std::atomic<std::uint64_t> largestAllocation{0};

#ifdef SONOREL_TEST_ASAN
void noteAllocation(const volatile void*, std::size_t size)
{
    std::uint64_t seen = largestAllocation.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads seen, so the loop ends once a value at least as
    // large is stored. For example, with seen at 100, a size of 300 stores 300, while a size of 50
    // leaves 100.
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void noteRelease(const volatile void*) {}
#else
// The address space the process holds now, in bytes.
std::uint64_t addressSpaceNow()
{
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    // The first field of statm is the total program size in pages; 25000 pages of 4096 bytes give
    // 102,400,000 bytes.
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}
#endif

ChildEnd endOf(int status)
{
    if (!WIFEXITED(status))
        return ChildEnd::crashed;
    switch (WEXITSTATUS(status)) {
    case exitPassed: return ChildEnd::passed;
    case exitFailed: return ChildEnd::failed;
    case exitOverMemory: return ChildEnd::overMemory;
    default: return ChildEnd::crashed;
    }
}

ChildEnd runForked(const std::function<bool()>& work, std::uint64_t budget, std::chrono::milliseconds limit)
{
    // Flushing before the fork keeps buffered output from being written twice, once by each
    // process.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return ChildEnd::crashed;
    if (pid == 0) {
        if (budget > 0) {
#ifdef SONOREL_TEST_ASAN
            __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteRelease);
#else
            // The limit is set as both the soft and the hard limit, so the child cannot raise it
            // again.
            const rlim_t bound = static_cast<rlim_t>(addressSpaceNow() + budget);
            const rlimit r{bound, bound};
            setrlimit(RLIMIT_AS, &r);
#endif
        }
        int code = exitThrew;
        try {
            code = work() ? exitPassed : exitFailed;
        } catch (...) {
            code = exitThrew;
        }
        // largestAllocation changes only in the AddressSanitizer hook, so outside those builds
        // this check never fires and the address-space limit does the work instead.
        if (budget > 0 && largestAllocation.load() > budget)
            code = exitOverMemory;
        // _exit skips the atexit handlers and static destructors that the child inherited from the
        // test program.
        _exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        // With WNOHANG, waitpid returns 0 while the child still runs, so the loop polls every 5 ms
        // until the child exits or the deadline passes.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0)
            return ChildEnd::crashed;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return ChildEnd::timedOut;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return endOf(status);
}

// Kills a process once a time limit has passed, unless told it ended.
class Deadline {
public:
    Deadline(pid_t pid, std::chrono::milliseconds limit)
        : watch_([this, pid, limit] {
              std::unique_lock<std::mutex> hold(lock_);
              // With a predicate, wait_for returns false only when the limit has elapsed while
              // over_ is still false. Because stop sets over_ under the same lock, its
              // notification is never lost.
              if (!ended_.wait_for(hold, limit, [this] { return over_; })) {
                  passed_ = true;
                  kill(pid, SIGKILL);
              }
          })
    {
    }
    ~Deadline() { stop(); }
    // True when the limit passed and the process was killed.
    bool stop()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            over_ = true;
        }
        ended_.notify_all();
        if (watch_.joinable())
            watch_.join();
        return passed_;
    }

private:
    std::mutex lock_;
    std::condition_variable ended_;
    bool over_ = false;
    bool passed_ = false;
    // This member is declared last, so the thread started in the constructor finds the mutex, the
    // condition variable and the flags already built.
    std::thread watch_;
};

}  // namespace

ChildEnd runInTracedChild(const std::function<bool()>& work, const std::function<void()>& look,
                          std::chrono::milliseconds limit, bool& traced)
{
    traced = true;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return ChildEnd::crashed;
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(exitNotTraced);
        // The child stops itself so that the parent can set the trace options before the work
        // makes any system call.
        raise(SIGSTOP);
        int code = exitThrew;
        try {
            code = work() ? exitPassed : exitFailed;
        } catch (...) {
            code = exitThrew;
        }
        _exit(code);
    }
    Deadline deadline(pid, limit);
    int status = 0;
    waitpid(pid, &status, 0);
    // If the child could not be traced, the work runs again in an untraced child, after the
    // deadline thread has been stopped.
    if (WIFEXITED(status) && WEXITSTATUS(status) == exitNotTraced) {
        traced = false;
        deadline.stop();
        return runInChild(work, limit);
    }
    if (WIFSTOPPED(status))
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    look();
    while (WIFSTOPPED(status)) {
        // A stop at a system call is the tracer's; any other passes the signal on.
        const int signal = WSTOPSIG(status) == (SIGTRAP | 0x80) || WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
        // PTRACE_SYSCALL resumes the child until the next entry to or exit from a system call, so
        // look runs on both sides of each call.
        ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
        if (waitpid(pid, &status, 0) != pid)
            return ChildEnd::crashed;
        if (WIFSTOPPED(status) && WSTOPSIG(status) == (SIGTRAP | 0x80))
            look();
    }
    // A kill by the deadline ends the child by a signal; stop reports that it fired, and this
    // reason outranks the exit status.
    if (deadline.stop())
        return ChildEnd::timedOut;
    return endOf(status);
}

std::string describe(ChildEnd end)
{
    switch (end) {
    case ChildEnd::passed: return "passed";
    case ChildEnd::failed: return "failed";
    case ChildEnd::crashed: return "crashed (a signal or an exception)";
    case ChildEnd::overMemory: return "made an allocation over the memory budget";
    case ChildEnd::timedOut: return "still running at the time limit";
    }
    return "?";
}

ChildEnd runInChild(const std::function<bool()>& work, std::chrono::milliseconds limit)
{
    return runForked(work, 0, limit);
}

ChildEnd runInChildWithinMemory(const std::function<bool()>& work, std::uint64_t budget,
                                std::chrono::milliseconds limit)
{
    return runForked(work, budget, limit);
}

bool builtWithAddressSanitizer()
{
#ifdef SONOREL_TEST_ASAN
    return true;
#else
    return false;
#endif
}

}  // namespace sonorel::test
