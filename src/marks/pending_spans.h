#pragma once
// The curve and span figures of numbered lines whose head was met in the
// current drawing pass and whose tail is still to come: one record per
// figure kind, and one tie record per row so that the ties of chord rows
// are independent.

#include "model/bounded_array.h"

namespace sonorel {

inline constexpr long LineStartRow = -3;   // startRow of a figure that comes in from the line start
inline constexpr long ContinuedState = 2;  // a tuplet carried over from the previous line

struct PendingSpan {
    long startColumn = 0;  // 0: nothing pending
    long startRow = 0;     // -3: the figure comes from the previous line
    long startLine = 0;
    long state = 0;        // 0 none; 1 head on this line; 2 tie head of a mark cell, tuplet carried over
    long endColumn = 0;
    long endRow = 0;
};

struct PendingSpans {
    PendingSpan tuplet, slur, textSpan, bracket1, bracket2;
    BoundedArray<PendingSpan, -3, 44> ties;
};

PendingSpans& pendingSpans();

// Empties every tie record; the redraw calls it at the start of each pass.
void ClearPendingCurves();

}  // namespace sonorel
