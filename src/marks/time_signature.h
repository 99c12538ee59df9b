#pragma once
// The stacked metre at the start of a first-system line when the metre in
// force differs from the score's start.

namespace sonorel {

// Draws beatsPerBar over a dash over beatUnit left of column `column` of
// `line`, shown at display position d. Nothing is drawn while
// showMetreChanges is 1 or noAutoMetreChange is 0, nor when the metre in
// force is that of the score's start (section record 0).
void DrawTimeSignature(long column, long d, long line);

}  // namespace sonorel
