#pragma once
// Starting the companion programs of the 切换 menu (a staff-notation program
// and a piano program, as links.ini names them): the configured path with
// its argument list, no shell in between. The path must be absolute and
// name a regular executable file. While the copy a launcher started still
// runs, it starts no second one.

#include <cstdint>
#include <string>

#include "model/link_settings.h"

namespace sonorel {

// Why the path cannot be started, naming it; empty when it can.
std::string CompanionPathProblem(const std::string& path);

class CompanionLauncher {
public:
    enum class Outcome { started, stillRunning, failed };

    // Starts the program unless the copy started last still runs; `message`
    // gets what to tell the user (the path and the setting to change on a
    // failure).
    Outcome start(const CompanionProgram& program, const std::string& settingName, std::string& message);
    // True while the copy this launcher started last runs.
    bool running() const;
    std::int64_t pid() const { return pid_; }

private:
    std::int64_t pid_ = 0;
    std::string startTime_;  // the process's start tick, against a reused pid
};

// The launchers of the two programs.
CompanionLauncher& staffProgramLauncher();
CompanionLauncher& pianoProgramLauncher();

}  // namespace sonorel
