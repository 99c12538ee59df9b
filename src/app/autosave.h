#pragma once
// The autosave copy: written by the main timer while 安全保护 is on, reopened
// by start-up after an abnormal end.

#include <string>

#include "model/score_file.h"

namespace sonorel {

// Writes the score to this instance's autosave copy. Leaves the file name,
// the modified flag and the recent list alone.
ScoreFileResult WriteAutosave();

// Start-up after an abnormal end: reads the autosave copy into a fresh
// score. On success the score has no file and counts as modified, so
// closing asks to save it. On failure the empty score stays.
ScoreFileResult RecoverAutosave();

}  // namespace sonorel
