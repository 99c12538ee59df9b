#pragma once
// The octave and duration button groups, and the undo and redo keys. Each
// group works as radio buttons that clear on a second press; none of these
// keys changes the mouse tool or is remembered as the last tool.

namespace sonorel {

// The keys of the groups, in button order of their senders.
inline constexpr int OctaveGroupKeys[] = {7, 8, 55, 9, 10, 56};        // bar 0
inline constexpr int DurationGroupKeys[] = {21, 22, 23, 88, 82, 67, 68};  // bar 2

// octaveButton of an octave key (1..6), durationSelector of a duration key
// (1..7); 0 for other keys.
int OctaveValueOf(int keyNumber);
int DurationValueOf(int keyNumber);

void RegisterGroupKeys();

// Sends each pressed duration key ("a21", "a22", "a23", "a82", "a67",
// "a68") again, which clears the duration group.
void 还原时间钮();
// Sends each pressed octave key again, which clears the octave group.
void 还原高低钮();

}  // namespace sonorel
