#pragma once
// Re-packing a score into more voices per system: every old system k becomes
// new system k, its voices keeping their numbers, and the added voices get
// the system's bar-line marks and voice 0's key cell. The line texts and the
// line records go with their lines.

namespace sonorel {

// Converts the score from `oldCount` voices per system to `newCount`. A new
// count not above the old one changes nothing; a layout that would need more
// lines than a score holds is refused with a status text. Renews the undo
// rings (nothing can be undone across it). Returns true when it converted.
bool ConvertVoiceCount(double oldCount, int newCount);

}  // namespace sonorel
