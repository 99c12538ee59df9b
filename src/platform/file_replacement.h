#pragma once
// Replacing a file whole: the new bytes go to a temporary file beside the
// file that is replaced and take its place in one rename, once they are all
// on the disk. Used by every route that writes a file (scores, settings,
// lists, MIDI files, pictures, PDF files).
//
// What is replaced is the file the path leads to, followed through every
// symbolic link as the system follows them (a link, or a chain of links,
// stays as it is; a link to a file not made yet makes that file). A file
// this user may not write is refused before anything is written: one
// without any write permission (a read-only file, whoever saves it), one
// the user has no write permission for, and one of another owner that a
// replacement would hand over to this user.

#include <string>

namespace sonorel {

// The file a write to `path` lands on: the end of its chain of links, in a
// folder resolved as the system resolves it (".." after a linked folder
// leads to the linked folder's parent). 0 and the path in `target`, or the
// errno why there is none (ELOOP for a chain that never ends, ENOENT for a
// missing folder, EISDIR for a folder).
int ResolveWriteTarget(const std::string& path, std::string& target);

// Why a file is refused before it is written: ReadOnlyFile and
// OtherOwnersFile are this program's own numbers, beside the system's
// errno values (always negative, so never taken for one).
inline constexpr int ReadOnlyFile = -1;     // no write permission for anyone
inline constexpr int OtherOwnersFile = -2;  // replacing it would change its owner
// The Chinese wording of a fault number: the two above, or the system's.
std::string WriteFaultText(int fault);

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();  // an uncommitted temporary file is removed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Resolves the target, checks it may be written, and makes the
    // temporary file beside it. 0, or the fault (an errno or one of the
    // numbers above); nothing is left on the disk after a fault.
    int begin(const std::string& path);

    // The temporary file, open for writing (the writer's own bytes), and
    // its name, for a writer that opens it by name itself.
    int descriptor() const { return fd_; }
    const std::string& temporaryPath() const { return temporary_; }
    // Gives the temporary file the old file's permission bits, owner and
    // group, syncs it, and renames it over the target (the folder synced
    // after). 0, or the errno of the step that failed; the temporary file
    // is gone then and the target untouched.
    int commit();

    // Drops the temporary file; the target stays as it was.
    void abandon();

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace sonorel
