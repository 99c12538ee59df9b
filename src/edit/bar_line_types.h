#pragma once
// Which structure marks divide a line into measures.

#include "model/score_cell.h"

namespace sonorel {

// Bar lines that get a bar number: 4 and the repeat, jump and closing bars 241..251.
inline bool IsNumberedBarType(int type)
{
    return type == Sym::BarLine || (type >= Sym::RepeatStart && type <= Sym::FinalBar);
}

// Marks that end a measure for the measure scans: the numbered ones and the
// line-start bar 252. The score-start mark 253 is neither.
inline bool IsMeasureBoundaryType(int type)
{
    return IsNumberedBarType(type) || type == Sym::LineStartBar;
}

}  // namespace sonorel
