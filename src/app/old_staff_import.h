#pragma once
// Opening an old staff file ("daz#2.5"): the file is read and converted into
// a staff score of today's line width, saved beside the old file as
// "<name>Tolvik.mus" in today's format, and that file is opened and listed in
// the recent scores. The old file is never changed.

#include <string>

namespace sonorel {

// What the user is told after an import.
extern const char* const MsgOldStaffImported;

// Imports the old staff file at `path`; on success `path` holds the new
// file's path. Needs a score whose first voice is a staff voice: with a
// numbered one the file is refused with a message saying what it is. A file
// that cannot be read or converted, or a "No" to replacing an existing
// converted file, leaves the score, its name, the undo rings and the block
// buffer as they were. A failed save leaves the converted score open,
// modified and without a file name, and says why. True on success.
bool ImportOldStaffFile(std::string& path);

}  // namespace sonorel
