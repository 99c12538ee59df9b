#pragma once
// Slurs of numbered lines. Slurs may nest: a head opens a slur inside the
// ones still open, a tail closes the innermost, and a slur that encloses
// closed ones is drawn higher, by one and a half rows for each level inside it.

namespace sonorel {

struct SpanCell;

void MarkSlurHead(const SpanCell& cell);
void MarkSlurTail(const SpanCell& cell);
// A line start: the slurs cut at the last line end (at least one) come in
// from here; a line end: the slurs open on this line run off it.
void StartSlursAtLineStart(long line);
void CutSlursAtLineEnd(long column, long line, long d);
void ClearSlurs();

}  // namespace sonorel
