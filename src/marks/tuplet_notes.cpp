/*
 * Counts the columns of a span that hold a note for a tuplet's number, and tells which symbol
 * types are playable notes.
 */
#include "marks/tuplet_notes.h"

#include "model/score_cell.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Accepts the listed types, a wider set than IsPlayableNoteType.
bool isNoteForTuplet(int type)
{
    switch (type) {
    case -1: case -2: case -3: case -5: case -6: case 20: case Sym::StaffNote:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool IsPlayableNoteType(int symbolType)
{
    return symbolType == Sym::JianpuNote || symbolType == Sym::StaffNote;
}

long CountTupletNotes(int firstColumn, int lastColumn, int line)
{
    const ScoreGrid& g = grid();
    long count = 0;
    // The break after the first hit makes a chord's column count once.
    for (int c = firstColumn; c <= lastColumn; ++c) {
        for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
            if (isNoteForTuplet(g.get(c, r, line).符号类别)) {
                ++count;
                break;
            }
        }
    }
    const int voices = settings().voices();
    // Only a span starting one column before the first note column, on a line past the first group
    // of voice lines, looks back to the previous system.
    if (firstColumn != g.firstNoteColumn() - 1 || line / voices == 0)
        return count;
    const int previous = line - voices;
    long carried = 0;
    for (int c = g.lastColumn(); c >= g.firstColumn(); --c) {
        int type = g.get(c, Row::Main, previous).符号类别;
        if (type == Sym::TupletStart)
            return count + carried;
        if (isNoteForTuplet(type))
            ++carried;
    }
    return count;
}

}  // namespace sonorel
