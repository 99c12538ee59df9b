#pragma once
// The number of score lines in use. Lines are added and removed in blocks of
// 16, so lastLineIndex + 1 is a multiple of 16 after a trim.

namespace sonorel {

// The last line in use (lastLineIndex as a whole number).
int LastLineIndex();

// Shrinks the lines in use after the score was tidied: lastLineIndex becomes
// the last line of the last block of 16 lines that holds anything besides
// structure marks (at least 15), the scroll maximum lastLineIndex + 1, and
// the grid keeps lines up to lastLineIndex + 17 with their contents. Empty
// blocks before a used one are kept, so no used line is ever cut off.
void TrimLineCount();

}  // namespace sonorel
