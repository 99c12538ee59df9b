#pragma once
// Where the program keeps its files.
//  - user data: writable files (settings, lists, the autosave copy); the
//    per-user data directory, or $SONOREL_HOME when set;
//  - program data: read-only files shipped with the program (fonts, help,
//    palettes), found relative to the executable so a build tree runs as is.

#include <QFileDevice>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/file_replacement.h"

class QFile;
class QFileInfo;

namespace sonorel {

// The writable folder (created when missing, open to this user only),
// without a trailing slash.
std::string userDataDir();
// A file of that folder, e.g. userDataFile("kelv.ini").
std::string userDataFile(const std::string& name);
// The read-only data folder shipped with the program.
std::string programDataDir();

// Whether the folder `path` is the user's alone, as programs that keep
// sockets, keys or locks in a folder of the user's hold it to be: its owner
// is the owner this file system gives the user's own new files, and no
// other user may write it (no write bit for others; no group write bit for
// a group that may hold another user; no access-list entry that lets
// another user write). Where that cannot be told it is not: a folder of
// another owner in which no file can be made to show the user's own owner,
// a group the user database does not know or in which the user is not
// found. A link at `path` is followed. Empty when it is the user's alone,
// else why not, in Chinese. `ownOwner`, when given, receives the owner the
// user's own files have there.
std::string WhyFolderIsNotPrivate(const std::string& path, uid_t* ownOwner = nullptr);

// The start's ruling on the data folder. The folder is opened once and the
// descriptor kept for the run (the user's own link to it is followed,
// another user's in a folder all may write is not); the ruling reads the
// descriptor, and every file of the program's in the folder is reached
// through it from then on (userDataAccessPath), so that a rename of the
// folder or of a folder above it changes nothing. A folder that is not the
// user's alone (WhyFolderIsNotPrivate) is refused for the run: the run
// neither reads nor keeps settings, lists, locks, autosave or crash copies
// there (each file of the folder read or written through readUserDataFile
// and writeUserDataFile gives nothing or says so). Gives what the status row
// tells, empty when the folder is used; in a folder that is used, the
// entries of another user are looked for (ForeignDataEntriesText).
std::string CheckUserDataFolder();
// Why the start refused the data folder, or a later ruling on a folder
// opened anew while the program runs (the one the start opened was
// removed); empty when neither did (or the start did not look at it: tests
// of single parts). A refusal stands for the rest of the run.
std::string userDataFolderRefusal();
// Called when the data folder was opened anew while the program runs and
// ruled on, before anything else is read or written there: `usable` when
// the run may go on using it (then the running copy takes its lock there
// again, and gives why the run keeps nothing there when it cannot, else
// empty); not, when the run keeps nothing there from now on.
void setDataFolderOpenedAnewHook(std::function<std::string(bool usable)> hook);
// What such a ruling has to tell, once: why the run keeps nothing in the
// data folder from now on; empty when there is nothing new to tell.
std::string takeUserDataFolderNews();
// The owner the data folder's file system shows the user's own files with:
// this user for most, one fixed owner on a file system that shows every file
// as one user's (FAT or CIFS mounted with uid=, NFS squashing every user).
// This user until the start looked at the folder.
uid_t userDataOwner();
// A path in the data folder as the program names it (userDataDir() and the
// names below it) made into a path that reaches the same entry through the
// folder the start opened ("/proc/self/fd/N/..."), for every reading,
// writing, making, moving and removing there; any other path as it is. Only
// for the system's use: messages name the path as the program names it.
std::string userDataAccessPath(const std::string& path);
// True when the entry at `path` (in the data folder, as the program names
// it) is missing or the user's own: an entry another user made (a file, a
// folder, or a link, which counts by its own owner) is neither read,
// followed, written, moved nor removed; in a folder the run refused
// (userDataFolderRefusal) no entry is the user's to use.
bool isUsersOwnDataEntry(const std::string& path);
// The entries of another user the start found in a data folder it uses (in
// the folder itself and in the folders of the program's own in it), named
// below the folder; and what the start tells of them, with the command that
// removes them; empty when there are none.
std::vector<std::string> foreignDataEntries();
std::string ForeignDataEntriesText();
// True when the entry `name` of the data folder is a folder of the user's
// own, not a link, that no other user may write: the only kind of
// "instance-N" or "autosave-<time>" folder the program writes in, moves
// from or reads copies out of.
bool isPrivateDataSubfolder(const std::string& name);

// The owner a file's status shows: the system's, or a test's stand-in for a
// file system that shows every file with one fixed owner.
struct FileOwnerView {
    uid_t (*shownOwner)(const struct stat& status);
    FileOwnerView();
};
FileOwnerView& fileOwnerView();
uid_t shownOwner(const struct stat& status);

// True when the path names a regular file that can be opened for reading.
bool isReadableRegularFile(const std::string& path);
// Why a file was not read.
enum class FileReadFault {
    none,
    notRegularFile,  // missing, no regular file (a folder, a pipe, a device), or not readable
    tooLarge,        // larger than the caller's cap: refused before anything was read
    readFailed,      // the reading itself failed
    outOfMemory,     // no memory for the file's bytes
};

// Opens a regular file for reading and gives its descriptor (the caller's to
// close), or -1 with the fault. Nothing but a regular file is opened, and
// the opening never waits: a named pipe would hold open() until some other
// process writes to it, so the path is looked at first and opened without
// blocking, and the descriptor is refused unless it is a regular file after
// all (a path swapped between the look and the open cannot hang either).
int openRegularFile(const std::string& path, FileReadFault* fault = nullptr);

// The same, opened into `file` for reading (it owns the descriptor); false
// when the path names no regular readable file.
bool openRegularFile(const std::string& path, QFile& file);

// The bytes of a regular readable file of at most `maxBytes` bytes, opened
// as openRegularFile opens it. The size
// is looked at first: a larger file is refused unread, and the buffer is
// made for the file's own size, never for the cap. A failed allocation is a
// fault like any other, never an exception. Nothing, with the fault, when
// the file cannot be had whole.
std::optional<std::string> readRegularFile(const std::string& path, std::uint64_t maxBytes,
                                           FileReadFault* fault = nullptr);

// The cap for the small files the program writes for itself (settings,
// lists, key layouts): a few kilobytes each; a larger one is not theirs.
inline constexpr std::uint64_t SettingsFileSizeCap = 1u << 20;

// The permission bits a file has on disk (owner, group, others). Unlike
// QFileInfo::permissions() this leaves out the "User" flags, which tell what
// this process may do: given back to a file they would add the owner's
// write bit to a read-only file whenever root saves it.
QFileDevice::Permissions permissionBits(const QFileInfo& file);

// Writes the bytes to a temporary file beside the file `path` leads to and
// renames it over that file only once every byte was written and synced to
// the disk (FileReplacement), so a failed write (a full disk, a file size
// limit, no permission) leaves the old file exactly as it was and no
// temporary file behind. A file replaced keeps its permission bits, owner
// and group; a chain of symbolic links stays as it is and the file at its
// end is written; a file this user may not write (a read-only one, one of
// another owner) is refused before anything is written.
// On failure returns false, puts the fault's number in `errorNumber` (an
// errno, or ReadOnlyFile / OtherOwnersFile) and its Chinese wording in
// `error`.
// `kind` chooses the advice a refusal gives (see WriteFaultText), `access`
// who may open the file (see FileAccess).
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                         int* errorNumber = nullptr, FileKind kind = FileKind::usersFile,
                         FileAccess access = FileAccess::usual);

// Calls writeFileAtomically, and on failure puts "<path>（<why>）" in
// `error`: the file and the reason, for a message that says what failed.
bool writeFileNamingFault(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                          FileKind kind = FileKind::usersFile);

// The bytes of the file `name` of the user data folder, read as
// readRegularFile reads them; nothing (notRegularFile) when the start
// refused the folder or the entry is another user's (isUsersOwnDataEntry):
// what the program reads from the folder (companion programs, addresses,
// settings) must be the user's own.
std::optional<std::string> readUserDataFile(const std::string& name, std::uint64_t maxBytes = SettingsFileSizeCap,
                                            FileReadFault* fault = nullptr);

// writeFileNamingFault for the file `name` of the user data folder, reached
// through the folder the start opened; refused, with nothing written, when
// the start refused the folder or the entry is another user's. A file made
// new is the user's alone (FileAccess::privateWhenNew); one replaced keeps
// its access, and the user's own link is followed.
bool writeUserDataFile(const std::string& name, const std::string& bytes, std::string* error = nullptr,
                       FileKind kind = FileKind::programsFile);

// Gives a file a new name in one step, never replacing a file that has the
// new name already (then false with alreadyExists set). The new name must be
// on the same file system, best in the same folder. On other failures false
// and the Chinese wording of the system error in `error`.
bool renameWithoutReplacing(const std::string& from, const std::string& to, bool* alreadyExists = nullptr,
                            std::string* error = nullptr);

// Moves a file to a new name in the same folder, never replacing a file that
// has the new name already (then false with alreadyExists set): renamed as
// renameWithoutReplacing does where the file system can, else its bytes
// copied into a file made new under that name, with the time it was last
// written and its permission bits, and the old name removed (a copy whose
// old name cannot be removed is under both). On other failures false, the
// file left as it was, and a Chinese wording of the system error in `error`.
bool moveWithoutReplacing(const std::string& from, const std::string& to, bool* alreadyExists = nullptr,
                          std::string* error = nullptr);

// The system calls behind the two functions above, one place for a test to
// stand in for a file system that lacks some of them (some network and FAT
// file systems refuse both renaming without replacing and hard links). Each
// returns as the system call does: -1 with errno set on failure.
struct FileNamingCalls {
    int (*renameNoReplace)(const char* from, const char* to);  // renameat2 with RENAME_NOREPLACE
    int (*link)(const char* from, const char* to);
    int (*createNew)(const char* path);  // a descriptor of a file made new for writing (O_EXCL)
    FileNamingCalls();
};
FileNamingCalls& fileNamingCalls();

}  // namespace sonorel
