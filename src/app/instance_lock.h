#pragma once
// Which running copy of the program this is, told by lock files in the user
// data folder. A slot is held by a lock the system gives up when the process
// ends, however it ends: a lock file left by a killed or crashed run, on
// this host or any other, is taken over; only a copy that runs holds one.
//
// The first copy holds slot 0: it alone writes the running marker of the
// settings file and the autosave copy "temp.mus", and only it reopens that
// copy after an abnormal end. Further copies (a second window to compare
// scores) take the first free slot 1..15 and autosave into a folder of their
// own, so no copy overwrites another's.

#include <functional>
#include <string>

namespace sonorel {

inline constexpr int MaxInstanceSlots = 16;

// Takes the first free slot; returns it, or -1 when every slot is taken,
// a slot can be neither taken nor found held (the data folder cannot be
// written), or the data folder is refused because another user may write
// it (CheckUserDataFolder). Taking a slot a second time returns the slot
// already held.
// A lock file the start makes itself is its own; one that was there before
// is used only when it is a regular file of this user's own, with no other
// name: a slot whose lock file's name is a symbolic link, a file of another
// user or a second name of a file counts as taken; the link is never
// followed, the file never written. So does a further slot whose folder
// "instance-N" is there but no private folder of the user's own. Lock files
// are made 0600, and a start that takes no slot leaves none it made; a lock
// file is removed only by the copy that holds its lock (a start that made
// the file but lost the lock to another copy leaves it to that copy).
int AcquireInstanceSlot();
// True when AcquireInstanceSlot found a slot held by a copy that runs.
bool anotherCopyRuns();
// Why AcquireInstanceSlot took no slot; empty when it took one.
std::string instanceSlotProblem();
// True when AcquireInstanceSlot took no slot because something that is not
// a regular file (a folder, a named pipe) has a lock file's name: only the
// user can clear that.
bool lockFileIsNotAFile();
// The first lock file AcquireInstanceSlot passed over because it is no
// lock file of this user's own (a link, another user's file, a second name
// of a file), or the first slot folder because it is no folder of the
// user's own; empty for none.
std::string passedOverLockFile();
// What the start tells of it (NotOwnLockFileText and the like).
std::string passedOverText();
// What the start tells of such a lock file.
std::string NotOwnLockFileText(const std::string& path);
// Gives the slot back (exit, tests).
void ReleaseInstanceSlot();
// The slot held, -1 before AcquireInstanceSlot or when none was free.
int instanceSlot();
// True for the copy that owns the running marker and "temp.mus": slot 0, or
// a process that took no slot at all (tests of single parts).
bool ownsSessionFiles();

// True when autosavePath() names this copy's own file: it holds a slot, or
// took none at all (tests of single parts). A copy that could take no slot
// shares slot 0's name and must leave that file alone: it writes none.
bool ownsAutosavePath();

// The folder of slot N's autosave copy: the user data folder for slot 0,
// its folder "instance-N" for slot N (not made here).
std::string slotFolder(int slot);
// The name of that folder in the user data folder: "instance-N", or "" for
// slot 0 (the data folder itself).
std::string slotFolderName(int slot);
// True when slot N's folder may be written in and its copies moved: slot 0,
// no folder there yet, or a private folder of the user's own
// (isPrivateDataSubfolder).
bool slotFolderUsable(int slot);

// Runs `work` when no running copy holds slot N, and meanwhile keeps any
// starting copy from taking it; false, without running `work`, when a copy
// that runs holds it. For this run's own slot it just runs `work`.
bool WhileSlotIdle(int slot, const std::function<void()>& work);

// The system call that locks a slot's lock file (flock), one place for a
// test to stand in for another copy of the program that starts at the same
// moment. Returns as flock does: -1 with errno set on failure.
struct InstanceLockCalls {
    int (*lock)(int fd, int operation);
    InstanceLockCalls();
};
InstanceLockCalls& instanceLockCalls();

// The autosave copy of this instance: "temp.mus" of the user data folder
// for slot 0 (and a copy without a slot), "instance-N/temp.mus" for slot N.
std::string autosavePath();

}  // namespace sonorel
