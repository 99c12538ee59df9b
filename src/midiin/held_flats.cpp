#include "midiin/held_flats.h"

#include "model/cell_ops.h"
#include "model/score_grid.h"

namespace sonorel {
namespace {

constexpr int chordRows[] = {23, 17, 11, 5, -1};

bool isWrittenNote(const ScoreCell& cell)
{
    return IsNumberedNoteType(cell.符号类别) && cell.音符头 != RestBit;
}

}  // namespace

bool HeldFlatReaches(const ScoreGrid& g, int column, int row, int line)
{
    const ScoreCell& note = g.get(column, row, line);
    if (!isWrittenNote(note) || note.升降记号 != 0)
        return false;
    const int octave = g.get(column, row - 1, line).符号类别;
    for (int c = column - 1; c >= g.firstColumn(); --c) {
        if (g.get(c, Row::Counter, line).符号类别 == 0)
            continue;
        if (IsStructureMark(g.get(c, Row::Structure, line).符号类别))
            return false;  // the bar's start
        const ScoreCell& before = g.get(c, row, line);
        if (!isWrittenNote(before) || before.升降记号 == 0)
            continue;
        return before.升降记号 == Accidental::Flat && before.音符头 == note.音符头 &&
               g.get(c, row - 1, line).符号类别 == octave;
    }
    return false;
}

void NaturalsAfterHeldFlats(ScoreGrid& g, int column, int line)
{
    for (int row : chordRows)
        if (HeldFlatReaches(g, column, row, line))
            if (ScoreCell* note = g.find(column, row, line))
                note->升降记号 = Accidental::Natural;
}

}  // namespace sonorel
