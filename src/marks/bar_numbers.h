#pragma once
// Bar numbers above the bar lines of each system's first shown staff, every
// N bars, optionally in a box. The number of a bar line is the `noteMs` of
// its row-45 cell, written by the measure numbering before every redraw.

namespace sonorel {

struct SpanPlace;

// The bar-number style (set by the bar-number style dialog; whether numbers
// are shown is kept in the options file). The box follows the program
// option barNumberBoxed.
struct BarNumberStyle {
    int shown = 0;     // 1: bar numbers are drawn
    int interval = 0;  // 0..7: a number on every (interval + 1)-th bar
};

BarNumberStyle& barNumberStyle();

// The bar-number step of a bar mark (not the line-start mark): on the
// first shown staff of a system, the number of a bar counted by the
// measure numbering stands 315 twips above the top staff line and starts 160
// twips left of the bar line.
void DrawBarNumberOfMark(const SpanPlace& place, long column, long row);

// Prints the bar number of the mark cell with its top-left corner at (x, y)
// when it is a multiple of the interval, in a box unless the box is off.
void DrawBarNumber(double x, double y, long column, long row, long line);

}  // namespace sonorel
