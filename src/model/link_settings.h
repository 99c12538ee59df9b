#pragma once
// "links.ini" in the user data folder: the web addresses and the companion
// programs a user may set. The program only reads it; all is empty by
// default, and with nothing set the program never uses the network. One
// statement a line in the item encoding of the settings files, a name
// first:
//   "tips","https://example.org/sonorel/tips.txt"
//   "site","https://example.org/sonorel/"
//   "site2","https://mirror.example.org/"
//   "staff","/usr/bin/staff-editor","--new","my score"
//   "piano","/opt/piano/bin/piano"
// "staff" and "piano" name a program by its absolute path, then one item per
// argument. The file may be UTF-8 (as a Linux editor writes it) or GB18030
// like the program's other files. Only absolute https addresses count; anything else counts as
// unset and is listed among the problems.

#include <string>
#include <string_view>
#include <vector>

namespace sonorel {

inline constexpr const char* LinkSettingsFileName = "links.ini";

struct CompanionProgram {
    std::string path;
    std::vector<std::string> arguments;
    bool configured() const { return !path.empty(); }
};

struct LinkSettings {
    std::string tipsAddress;
    std::string siteAddress;
    std::string secondSiteAddress;
    CompanionProgram staffProgram;
    CompanionProgram pianoProgram;
    // What was not taken, one readable line each.
    std::vector<std::string> problems;
};

// The settings of the file's bytes.
LinkSettings ParseLinkSettings(std::string_view bytes);
// True for an absolute https address with a host.
bool IsHttpsAddress(std::string_view address);

// The settings in force (read at start-up).
LinkSettings& linkSettings();
// Reads "links.ini" into linkSettings(); a missing file sets nothing.
void LoadLinkSettings();

}  // namespace sonorel
