#pragma once
// What the user sees first after start-up: the score named on the command
// line, the autosave copy after an abnormal end, or a new score.

#include <string>
#include <vector>

namespace sonorel {

enum class FirstContent {
    commandLineScore,  // open the file named on the command line
    recoverAutosave,   // the last run ended abnormally and left its autosave copy: reopen it
    newScore,          // start with a new score
};

struct StartupFacts {
    std::string commandLinePath;    // empty when none was given
    bool previousRunEnded = true;   // false: the settings file still says "running"
    bool autosaveOn = true;         // 安全保护
    bool ownsSessionFiles = true;   // this copy owns the running marker and "temp.mus"
    bool autosaveExists = true;     // "temp.mus" is on disk
};

FirstContent ChooseFirstContent(const StartupFacts& facts);

// The score path of the command line (arguments after the program name),
// as the system passed it; a relative path is made absolute. Empty when no
// argument was given.
std::string CommandLineScorePath(const std::vector<std::string>& arguments);

}  // namespace sonorel
