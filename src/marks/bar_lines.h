#pragma once
// Bar lines and the other structure marks of row 45: repeat bars, the jump
// words, the segno, double and final bars, and the line-start mark of a
// staff group. Grouped staves share one line, drawn at the call for the
// group's last shown staff (see bar_spans.h); the bar number above a bar
// line is drawn from the same call, before the mark's colour is chosen.
//
// A bar that closes a measure of wrong length (check flag 1) is red on the
// screen while the error check is on, black on paper.

namespace sonorel {

// Who draws the mark: the redraw's cell drawing, or the line-start pass of
// the column marks (every system one span, only the thin system line).
enum class BarMarkCaller { Redraw = 0, ColumnMarks = 3 };

struct BarMarkCall {
    BarMarkCaller caller = BarMarkCaller::Redraw;
    long column = 0;  // the cell; the line-start pass uses column 1
    long row = 45;
    long line = 0;
    long position = 0;  // display position of the line
    int type = 0;       // 4, 241..252
    int checkFlag = 0;  // the mark's structure byte: 1 = the measure it closes is of wrong length
};

void DrawBarMark(const BarMarkCall& call);

}  // namespace sonorel
