// The edit storm as a plain program for the sanitizer build:
//   storm [STEPS] [SEED]
// Exits 1 with the seed and step when a check fails; AddressSanitizer and
// UBSan stop it on any memory or undefined-behaviour fault.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "model/process_state.h"
#include "stress/edit_storm.h"

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::atoi(argv[1]) : 1000;
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261214ull;
    sonorel::resetProcessState();
    const sonorel::stress::StormResult r = sonorel::stress::RunStorm(steps, seed);
    if (!r.ok) {
        std::printf("storm: seed %llu step %d: %s: %s\nreproduce: scripts/stress %d %llu\n", seed, r.failedStep,
                    r.action.c_str(), r.message.c_str(), r.failedStep + 1, seed);
        return 1;
    }
    std::printf("storm: %d steps from seed %llu clean, %d undo/redo round trips checked\n", steps, seed,
                r.checkpoints);
    return 0;
}
