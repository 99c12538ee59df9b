#pragma once
// The default percussion key of every staff row.

namespace sonorel {

// Fills the drum map of voices 0..16: a General MIDI kit laid out over staff
// rows 15..31, Acoustic Bass Drum (35) on every other row.
void InitDrumMap();

}  // namespace sonorel
