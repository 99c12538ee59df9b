#pragma once
// Start-up initialisation of the model: runs once, after the MIDI output is
// opened and before the settings file is read and the first new score is
// made. It sizes the process-wide arrays, has the program's fonts
// registered, gives the option and working fields of the settings their
// start-up values, fills the tool-bar key map, the palette glyph tables and
// the jump table, and ends with the keyboard defaults and the option defaults.

namespace sonorel {

// Returns false when a step failed; the steps after it are then skipped (the
// start-up procedure goes on all the same).
bool InitializeProgram();

}  // namespace sonorel
