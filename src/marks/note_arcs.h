#pragma once
// Where the arcs of ties and tuplets of numbered lines stand, and the note
// count over a tuplet: the drawing draws them from here, and what has to
// keep clear of a tuplet's number (a volta bracket over it) finds it here
// before it is drawn.

#include "marks/pending_spans.h"

namespace sonorel {

// The ends of an arc from its recorded head to the tail cell, columns and
// rows, lifted over the octave dots of both. A head that is the line-start
// mark (or lies on another line) makes it the right half of an arc
// mirrored about the line start.
struct NoteArcEnds {
    double column0 = 0, row0 = 0;
    double column1 = 0, row1 = 0;
};
NoteArcEnds NoteArcEndsOf(const PendingSpan& head, long column, long row, long line);

// A tuplet's note count and where it is printed: centred on x over the
// arc's top.
struct TupletNumberPlace {
    long count = 0;
    double x = 0, arcTop = 0;
};
TupletNumberPlace TupletNumberPlaceOf(const PendingSpan& head, long column, long row, long line, long d);

}  // namespace sonorel
