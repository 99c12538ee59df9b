#pragma once
// Re-packing a score into more voices per system: every old system k becomes
// new system k, its voices keeping their numbers, and the added voices get
// the system's bar-line marks and a key as their kind reads it: an added
// voice of voice 0's kind takes voice 0's key cells; an added staff under a
// numbered voice 0 gets its own clef and the key signature in force on every
// line; an added numbered voice under a staff voice 0 takes the key cells of
// a numbered voice of the system, or else 1=X of the staff's key on the first
// system and where the key changes. The line texts and the line records go
// with their lines.

namespace sonorel {

// Converts the score from `oldCount` voices per system to `newCount`. A new
// count not above the old one changes nothing; a layout that would need more
// lines than a score holds is refused with a status text. Renews the undo
// rings (nothing can be undone across it). Returns true when it converted.
bool ConvertVoiceCount(double oldCount, int newCount);

}  // namespace sonorel
