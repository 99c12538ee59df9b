#include "child_run.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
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

enum ChildExitCode { exitPassed = 0, exitFailed = 1, exitThrew = 2, exitOverMemory = 3 };

// The largest single allocation seen since the hook was installed.
std::atomic<std::uint64_t> largestAllocation{0};

#ifdef SONOREL_TEST_ASAN
void noteAllocation(const volatile void*, std::size_t size)
{
    std::uint64_t seen = largestAllocation.load(std::memory_order_relaxed);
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
    statm >> pages;
    return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}
#endif

ChildEnd runForked(const std::function<bool()>& work, std::uint64_t budget, std::chrono::milliseconds limit)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return ChildEnd::crashed;
    if (pid == 0) {
        if (budget > 0) {
#ifdef SONOREL_TEST_ASAN
            __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteRelease);
#else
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
        if (budget > 0 && largestAllocation.load() > budget)
            code = exitOverMemory;
        _exit(code);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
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
    if (!WIFEXITED(status))
        return ChildEnd::crashed;
    switch (WEXITSTATUS(status)) {
    case exitPassed: return ChildEnd::passed;
    case exitFailed: return ChildEnd::failed;
    case exitOverMemory: return ChildEnd::overMemory;
    default: return ChildEnd::crashed;
    }
}

}  // namespace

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
