#pragma once
// Setting up the score of a MIDI import: the reset, growing the grid, the
// voices with their programs, clefs and key, and the pitch-to-degree table
// of the numbered writer.

namespace sonorel {

// The largest lastLineIndex an import grows the score to (the line tables
// end at line 2000; the grid keeps 16 lines beyond the last).
inline constexpr int ImportMaxLastLine = 1980;

// An empty score with default settings and cleared writing state, grown to 17 lines.
void ResetMidiImportScore();
// lastLineIndex = n and grid lines -15 .. n + 16, keeping every cell; the
// staff lines it adds take their voice's clef and key (SetLastLineIndex).
// False (nothing changed) beyond what the grid supports.
bool ResizeScoreArray(int n);

// Gives the empty grid of a fresh import room for lines up to lastLine at
// once (lastLineIndex stays); TrimImportLines gives back what the writing
// did not use.
void ReserveImportLines(int lastLine);
// Room for the import to write into line `line`, keeping every cell; a grid
// that has to grow grows by at least its own size (see TrimImportLines).
void ReserveImportLinesFor(int line);
void TrimImportLines();

// Voices, tempo, programs, clefs and key of the imported score.
void SetUpImportedScore();
void ChooseImportClefs();
void ApplyImportStaffKey();
void BuildPitchDegreeTable();
int EstimateImportKey();
int ScaleMissWeight(int pitch);
int PitchToDegree(int pitch);

}  // namespace sonorel
