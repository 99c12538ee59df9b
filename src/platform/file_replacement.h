#pragma once
// Replacing a file whole: the new bytes go to a temporary file beside the
// file that is replaced and take its place in one rename, once they are all
// on the disk. Used by every route that writes a file (scores, settings,
// lists, MIDI files, pictures, PDF files).
//
// What is replaced is the file the path leads to, followed through every
// symbolic link as the system follows them (a link, or a chain of links,
// stays as it is; a link to a file not made yet makes that file). In a
// sticky folder every user may write (like /tmp) a link is followed only
// when it is this user's own or the folder owner's, whatever the system's
// own rule for such links says: another user could have put it there to
// make the save write over a file only this user may write. A file this
// user may not write is refused before anything is written: one without
// any write permission (a read-only file, whoever saves it), one the user
// has no write permission for, and one of another owner that a
// replacement would hand over to this user.

#include <ctime>
#include <string>
#include <vector>

namespace sonorel {

// The file a write to `path` lands on: the end of its chain of links, in a
// folder resolved as the system resolves it (".." after a linked folder
// leads to the linked folder's parent). 0 and the path in `target`, or the
// errno why there is none, the system's own (ELOOP for a chain that never
// ends; as open(2) gives it when asked to make the file, ENOENT for a
// missing folder, EACCES for a folder this user may not search, ".." after
// it too, EISDIR for a folder or a name that ends with a slash), or
// ForeignLinkInSharedFolder for a link on the way (in the folders or at the
// end) that is not followed.
int ResolveWriteTarget(const std::string& path, std::string& target);

// Why a file is refused: this program's own numbers, beside the system's
// errno values (always negative, so never taken for one).
inline constexpr int ReadOnlyFile = -1;        // no write permission for anyone
inline constexpr int OtherOwnersFile = -2;     // replacing it would change its owner
inline constexpr int NotARegularFile = -3;     // a named pipe, a device or a socket stands there
inline constexpr int TemporaryFileTaken = -4;  // another file took the temporary file's name meanwhile
inline constexpr int ForeignLinkInSharedFolder = -5;  // another user's link in a sticky folder all may write

// Whose file a write replaces, for the advice a refusal gives: a user can
// save a score or an export under another name, but not the program's own
// settings and lists.
enum class FileKind { usersFile, programsFile };
// The Chinese wording of a fault number: the ones above, or the system's.
std::string WriteFaultText(int fault, FileKind kind = FileKind::usersFile);

// Temporary files are named "<file>.sonorel-XXXXXX.tmp", so that one a
// killed save leaves behind is seen for what it is. True for such a name.
bool IsTemporaryFileName(const std::string& name);

// Removes from the folder `subfolder` of `folder` (`folder` itself for "")
// the temporary files that saves killed on the way left behind: this
// user's regular files with a temporary file's name, last written before
// `writtenBefore`, so that the file of a save under way is never taken for
// one. A symbolic link named `subfolder` is not followed. Only for a
// folder that holds nothing but the program's own files, while no other
// copy of the program runs. The names removed.
std::vector<std::string> RemoveLeftoverTemporaryFiles(const std::string& folder, const std::string& subfolder,
                                                      std::time_t writtenBefore);

// Who may open the file a replacement makes.
enum class FileAccess {
    // A file replaced keeps its access (see FileReplacement::begin); a new
    // one is made as the system makes any.
    usual,
    // The user's alone (this user's file, mode 0600, no access list),
    // whatever the file it replaces, its owner, the folder or the umask
    // would give: a copy of the user's work that the program keeps for
    // itself, such as the autosave copy.
    ownerOnly,
    // A file replaced keeps its access, as usual; a new one is made with
    // no more than the owner's read and write bits (0600 before the
    // umask), so that a folder's default access list gives no one else
    // access to it: the program's own files in its data folder.
    privateWhenNew,
};

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();  // an uncommitted temporary file is removed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Resolves the target, checks it may be written (a regular file, or
    // none yet), and makes the temporary file beside it. The temporary
    // file of a file that exists is made private (mode 0600) and only then
    // given the old file's owner, group, access list, extended attributes
    // and permission bits, before it holds a byte; where one of these
    // cannot be carried over it never gives more access than the old file
    // did. A new file is made as the system makes any (umask, the folder's
    // default access list). With `access` ownerOnly the temporary file is
    // this user's, mode 0600 and without an access list, from the moment it
    // is made to the rename: it never takes the old file's owner, group,
    // mode or access list (only the extended attributes of a file of this
    // user's own stay). While it is written the temporary file stays
    // writable by its owner, for a writer that opens it again by name,
    // whatever the umask or the old file's mode; it takes the mode it
    // should have before it is renamed. 0, or the fault (an errno or one
    // of the numbers above); nothing is left on the disk after a fault.
    int begin(const std::string& path, FileAccess access = FileAccess::usual);

    // The temporary file, open for reading and writing.
    int descriptor() const { return fd_; }
    // A name that opens the temporary file through its descriptor, for a
    // writer that must open a file by name itself: no other file can take
    // its place, whatever happens in the folder. Empty when the system
    // offers no such name (no /proc).
    std::string descriptorPath() const;
    // Syncs the temporary file and renames it over the target (the folder
    // synced after), once it is sure the temporary name still names this
    // file. 0, or the fault of the step that failed; the temporary file is
    // gone then and the target untouched.
    int commit();

    // Drops the temporary file; the target stays as it was.
    void abandon();

private:
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    int modeAfterWriting_ = -1;  // the mode the file takes at the commit, when it differs from its mode now
};

}  // namespace sonorel
