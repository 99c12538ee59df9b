#pragma once
// Hairpins of numbered lines: two legs that open from the head to the tail
// (types 36, 37) or close towards it (38, 39) by the distance between the
// rows of their marks. A hairpin crossing a line end is open half way at the
// cut: its part on the head's line runs to the line end, the rest comes in
// from the start of the same voice's line of the next system.

namespace sonorel {

enum class SpanFigure;
struct SpanCell;
struct PendingSpan;

// A tail: the hairpin from its head on this line, else the rest of one cut
// at the previous system's end.
void EndHairpin(SpanFigure figure, const PendingSpan& head, const SpanCell& tail);
// At a line end: the part of a hairpin whose head is on this line; the record is emptied.
void CutHairpin(SpanFigure figure, PendingSpan& head, long column, long line, long d);

}  // namespace sonorel
