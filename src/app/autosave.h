#pragma once
// The autosave copy: written by the main timer while 安全保护 is on, reopened
// by start-up after an abnormal end.
//
// The copy belongs to the run that wrote it. A normal end of that run (the
// save question answered 是 or 否, the close box, 退出系统 or the end of the
// session alike) removes it; a run killed or crashed leaves it for the next
// start, which takes it over by reopening it or else removes it. So the copy
// on disk is always the work of the last run, never that of an earlier one.

#include <string>

#include "model/score_file.h"

namespace sonorel {

// Writes the score to this instance's autosave copy. Leaves the file name,
// the modified flag and the recent list alone.
ScoreFileResult WriteAutosave();

// Start-up after an abnormal end: reads the autosave copy into a fresh
// score. On success the score has no file and counts as modified, so
// closing asks to save it, and the copy is this run's own from now on. On
// failure the empty score stays.
ScoreFileResult RecoverAutosave();

// True when this instance's autosave copy is on disk.
bool AutosaveCopyExists();

// Removes this instance's autosave copy: at a normal end of the run, and at
// start-up for a copy this run does not reopen. Nothing happens when there
// is none; false when one is left that could not be removed.
bool RemoveAutosaveCopy();

}  // namespace sonorel
