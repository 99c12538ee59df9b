#pragma once
// Every route by which the program writes a file of the user's or of its
// own: the file each writes and a call that writes it, for tests that put
// the same fault in the way of each.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/file_replacement.h"

namespace sonorel::test {

struct WriteRoute {
    const char* name;
    std::function<std::string()> file;
    // Writes the route's file; false with the reason given to the user.
    std::function<bool(std::string& why)> write;
    // The program's own settings and lists cannot be saved elsewhere: a
    // refusal gives other advice for them.
    FileKind kind = FileKind::usersFile;
    // A copy of the user's work the program keeps: its file is the user's
    // alone (mode 0600, no access list) whatever the file it replaces had.
    bool privateCopy = false;
    // A file of the program's data folder: an entry of another user's
    // there (a file, or a link, which counts by its own owner) is neither
    // written nor followed.
    bool inDataFolder = false;
    // The autosave copy goes on where another user's entry has its name:
    // into a new folder of the run's own beside it, "autosave-<time>/temp.mus".
    bool writesBesideAnothersEntry = false;
};

inline void PrintTo(const WriteRoute& route, std::ostream* out)
{
    *out << route.name;
}

const std::vector<WriteRoute>& writeRoutes();

// Says where a text that should be Chinese holds the wording of Qt or of
// the C library instead.
void expectNoEnglishReason(const std::string& text);

}  // namespace sonorel::test
