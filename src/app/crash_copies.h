#pragma once
// The autosave copies that earlier runs left in the user data folder besides
// the one this start reopens or keeps aside itself: the copies of further
// copies of the program killed with the first ("instance-N/temp.mus"), and
// the copies a run wrote into a folder of its own because an older copy
// could not be moved ("autosave-<time>/temp.mus"). A copy that a running
// copy of the program holds is its business and is left alone.

#include <string>
#include <vector>

namespace sonorel {

// One copy found, and where it is now.
struct OtherCrashCopy {
    std::string path;     // where it is now
    std::string written;  // when it was written, "yyyy-MM-dd HH:mm:ss"
    bool keptAside = false;  // moved to a kept name, which no start reads as an autosave copy
    std::string reason;      // why it stayed where it was
};

// Start-up, after this run's own copy was settled: finds every such copy no
// running copy holds. A run that holds a slot moves each to
// "autosave-<date>-<time it was written>.mus" in its slot's folder, so that
// the next start does not name it again; a run without a slot leaves them
// where they are.
std::vector<OtherCrashCopy> SettleOtherCrashCopies();

// What the start tells of them: each path with its time, and how to get
// the work back. Empty for none.
std::string OtherCrashCopiesText(const std::vector<OtherCrashCopy>& copies);

// When the file was last written, "yyyy-MM-dd HH:mm:ss" as the start tells it.
std::string CopyWrittenTime(const std::string& path);

// What the start tells of the copy it reopened: the greeting, then the
// copy's path with the time it was written, as the other copies are named.
std::string RecoveredCopyText(const std::string& path, const std::string& written);

}  // namespace sonorel
