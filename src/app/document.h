#pragma once
// The document the main window edits: the score file it came from and
// whether it has unsaved changes. The score itself (grid, settings, tables,
// header with the title) lives in the model.

#include <string>

#include "model/modified_mark.h"

namespace sonorel {

struct DocumentState {
    // Path of the score file; empty while the score has none. ".mus" alone
    // (left by a MIDI import of an unnamed file) also counts as none.
    std::string ScoreFileName;
    // Set when the name was made, not chosen (a MIDI import; a cancelled
    // save-as that gave the name its kind's extension): the first save under
    // it asks before overwriting a file of that name.
    bool confirmOverwrite = false;
};

DocumentState& document();

// True when the score has no file yet (the save command then asks for one).
bool scoreHasNoFile();

// The window caption: "Sonorel", then the file name (or the untitled name)
// and a "*" while there are unsaved changes.
std::string mainWindowCaption();

}  // namespace sonorel
