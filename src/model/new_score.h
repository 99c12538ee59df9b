#pragma once
// Resetting the model to an empty score with default settings.

namespace sonorel {

// Replaces the score by an empty one: a fresh grid of 16 lines in one voice,
// metre 4/4, tempo 100, empty credits and texts, the default page, fonts,
// grid metrics and pens, the ordinary layout style, record 0 as the only
// section, empty undo rings.
// Keeps the option fields of the settings, the voices' notation kinds, the
// undo-ring positions, the file name and the modified flag. Draws nothing.
void ResetScoreDefaults();

// A fresh grid, every cell empty, for the current grid metrics: columns
// FirstColumn - 2 .. LastColumn + 2, rows -4..57, lines -15..upperLine.
void AllocateScoreGrid(int upperLine);

// Clears the per-score layout values (settings 1180..1219) and the index after them.
void ClearScoreStyleValues();

// Fills section record 0 (the score's start) from the current settings and
// the drum map, and marks it in use.
void WriteStartSection();
// The same for any section record (0..5000): the record then holds the
// current settings and is in use.
void StoreSettingsInSection(int record);

}  // namespace sonorel
