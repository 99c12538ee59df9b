#pragma once
// Curve and span figures of numbered lines, entered as a head mark and a
// tail mark: tuplets, slurs, ties, volta brackets and the two hairpins. A
// mark is a cell of its own type or, for tuplets, slurs and ties, a note
// whose whole text is the figure's tag ("357头", "圆滑头", "延音头" and the
// tails "…尾").
//
// The redraw visits a line's columns left to right, so a head is met before
// its tail: the head records its cell (pending_spans.h) and the tail draws
// the figure from it. At a line's end the figures still open are drawn up
// to the line end; at the next line's start they come in from its left
// edge, as does a tail whose head lies on no drawn line. A head never joins
// a tail of another pass.

#include <string_view>

namespace sonorel {

enum class SpanFigure { Tuplet, Slur, Tie, Volta, HairpinOpening, HairpinClosing };

// A mark cell as the redraw meets it: x, y its centre, d the line's display position.
struct SpanCell {
    double x = 0, y = 0;
    long column = 0, row = 0, line = 0, d = 0;
};

void MarkSpanHead(SpanFigure figure, const SpanCell& cell);
void MarkSpanTail(SpanFigure figure, const SpanCell& cell);

// Forgets every open figure; at the start of each pass.
void ClearNumberedSpans();

// Called at the line's first column: every open figure comes in from here.
void StartSpansAtLineStart(long line);
// Called at the line's last drawn column: the figures still open run off here.
void CloseSpansAtLineEnd(long column, long line, long d);

}  // namespace sonorel
