#pragma once
// Resetting the model to an empty score with default settings.

namespace sonorel {

// Empties the grid and tables and writes the new-score defaults.
void ResetScoreDefaults();

}  // namespace sonorel
