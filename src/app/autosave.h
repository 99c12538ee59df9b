#pragma once
// The autosave copy: written by the main timer while 安全保护 is on, reopened
// by start-up after an abnormal end.
//
// The copy belongs to the run that wrote it, or that took it over by
// reopening it. A normal end of that run (the save question answered 是 or
// 否, the close box, 退出系统 or the end of the session alike) removes it; a
// run killed or crashed leaves it for the next start. That start reopens it,
// or else keeps it aside in the same folder under a name that tells when it
// was written, and says where: a copy no run settled is never deleted. A run
// never removes a copy it did not write itself, such as the one of slot 0
// that a run without a slot of its own sees under the same name.

#include <string>

#include "model/score_file.h"

namespace sonorel {

// Writes the score to this instance's autosave copy, a file of this user's
// that its owner alone may read (mode 0600, no access list) from the
// making of its temporary file on, whatever an older copy (whoever's it
// was) or the folder gave; beside a name that holds no copy of the
// program's (AutosaveBesideUnownedCopy), and nowhere in a data folder the
// run refused. Leaves the file name, the modified flag and the recent list
// alone.
ScoreFileResult WriteAutosave();

// When this instance's autosave name holds no copy of the program's (an
// entry of another user's, or a file of the user's with a second name),
// that entry stays as it is, unread, and this run autosaves as "temp.mus"
// in a new folder "autosave-<date>-<time>" of its own beside it, which the
// next start finds (SettleOtherCrashCopies). The folder is made with the
// first copy written into it (a run that writes none leaves nothing), under
// another free name where something took that one meanwhile, which
// WriteAutosave tells once a copy is written there. Gives what to tell of
// it, once:
// empty when the name is free or holds a copy, or this run autosaves
// elsewhere already. The start asks first; WriteAutosave asks as well, and
// keeps the text for takeAutosaveNotice.
std::string AutosaveBesideUnownedCopy();
// What WriteAutosave found so (AutosaveBesideUnownedCopy), or the new name
// it moved to, once: after the first copy written there (a copy that
// failed is told by its failure alone), or with the failure where the run
// cannot autosave at all; empty when nothing new.
std::string takeAutosaveNotice();
// The copy this run autosaves into beside a copy it leaves; empty when it
// autosaves under its own name.
std::string autosaveCopyBeside();

// The start has reopened or kept aside the copies earlier runs left: the
// timer's autosave, which writes under those names, waits for it (a box the
// start shows runs the timer meanwhile).
void MarkStartSettledCopies();
bool startSettledCopies();

// Start-up after an abnormal end: reads the autosave copy into a fresh
// score. On success the score has no file and counts as modified, so
// closing asks to save it, and the copy is this run's own from now on. On
// failure the empty score stays.
ScoreFileResult RecoverAutosave();

// True when this instance's autosave copy is on disk.
bool AutosaveCopyExists();

// Removes this instance's autosave copy at a normal end of the run, when
// it is still the file this run wrote or took over. Nothing happens when
// there is none or it is not this run's; false when this run's copy is left
// because it could not be removed.
bool RemoveAutosaveCopy();

// A copy kept aside: where it went, or why it stayed where it was.
struct KeptAsideCopy {
    bool ok = false;
    std::string path;    // the new name; the old one when it could not be moved
    std::string reason;  // why it could not be moved
    // When it could not be moved: where this run autosaves instead; empty
    // when it cannot autosave at all.
    std::string autosavesTo;
};

// Start-up, for a copy it does not reopen: moves this instance's autosave
// copy in its own folder to "autosave-<date>-<time it was written>.mus",
// with "-2", "-3"... when that name is taken (renamed, or where the file
// system cannot rename without replacing, copied). No later start reads
// that name as an autosave copy, and no later keeping aside replaces it.
// A copy that cannot be moved stays; this run then never writes over it nor
// removes it, and autosaves as "temp.mus" in a new folder
// "autosave-<date>-<time>" beside it, made with its first copy.
KeptAsideCopy KeepAutosaveCopyAside();

// Moves the copy at `copyPath` into `folder` under the kept name, as above;
// a copy that cannot be moved stays where it is (kept.ok false).
KeptAsideCopy KeepCopyAside(const std::string& copyPath, const std::string& folder);

}  // namespace sonorel
