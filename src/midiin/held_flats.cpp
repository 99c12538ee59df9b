#include "midiin/held_flats.h"

#include <cstdint>

#include "model/cell_ops.h"
#include "model/pitch.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

constexpr int chordRows[] = {23, 17, 11, 5, -1};
// Staff notes stand on rows -1..44.
constexpr int staffNoteFirstRow = -1, staffNoteLastRow = 44;

bool isWrittenNote(const ScoreCell& cell)
{
    return IsNumberedNoteType(cell.符号类别) && cell.音符头 != RestBit;
}

bool isWrittenStaffNote(const ScoreCell& cell)
{
    return cell.符号类别 == Sym::StaffNote && cell.音符头 != 2;
}

// The accidental a staff cell leaves in force on its row, as the compile
// pass keeps it (0 none): a staff note's own accidental, or an accidental
// sign in the note area.
int heldStaffAccidental(const ScoreCell& cell, bool noteArea)
{
    if (cell.符号类别 == Sym::StaffNote) {
        switch (cell.升降记号) {
        case Accidental::Sharp: case Accidental::DoubleSharp: case Accidental::Natural:
        case Accidental::Flat: case Accidental::DoubleFlat:
            return cell.升降记号;
        default:
            return 0;
        }
    }
    if (!noteArea)
        return 0;
    switch (cell.符号类别) {
    case Sym::Sharp: return Accidental::Sharp;
    case Sym::DoubleSharp: return Accidental::DoubleSharp;
    case Sym::Natural: return Accidental::Natural;
    case Sym::Flat: return Accidental::Flat;
    case Sym::DoubleFlat: return Accidental::DoubleFlat;
    default: return 0;
    }
}

// The columns of the bar before (column, line), nearest first: back to the
// line's first column, then on from the last column of the voice's previous
// line, to the bar's start. Columns nothing was written into are passed
// over. `visit(c, l)` returns true to stop.
template <class Visit>
void walkBackInBar(const ScoreGrid& g, int column, int line, Visit visit)
{
    int c = column - 1, l = line;
    for (int lines = 0; lines < 2; ++lines) {
        for (; c >= g.firstColumn(); --c) {
            if (g.get(c, Row::Counter, l).符号类别 == 0)
                continue;
            if (IsStructureMark(g.get(c, Row::Structure, l).符号类别))
                return;  // the bar's start
            if (visit(c, l))
                return;
        }
        l -= settings().voices();
        if (l < 0)
            return;
        c = g.lastColumn() - 1;
    }
}

}  // namespace

bool HeldFlatReaches(const ScoreGrid& g, int column, int row, int line)
{
    const ScoreCell& note = g.get(column, row, line);
    if (!isWrittenNote(note) || note.升降记号 != 0)
        return false;
    const int octave = g.get(column, row - 1, line).符号类别;
    bool reaches = false;
    walkBackInBar(g, column, line, [&](int c, int l) {
        const ScoreCell& before = g.get(c, row, l);
        if (!isWrittenNote(before) || before.升降记号 == 0)
            return false;
        reaches = before.升降记号 == Accidental::Flat && before.音符头 == note.音符头 &&
                  g.get(c, row - 1, l).符号类别 == octave;
        return true;
    });
    return reaches;
}

int StaffAccidentalToRestore(const ScoreGrid& g, int column, int row, int line)
{
    const ScoreCell& note = g.get(column, row, line);
    if (!isWrittenStaffNote(note) || note.升降记号 != 0)
        return 0;
    int held = 0;
    walkBackInBar(g, column, line, [&](int c, int l) {
        held = heldStaffAccidental(g.get(c, row, l), c >= g.firstNoteColumn());
        return held != 0;
    });
    if (held == 0)
        return 0;
    const ScoreCell& key = g.get(g.firstColumn(), Row::KeyCell, line);
    const int inKey = BuildKeyAlterations(key.音符头, key.升降记号)[row];
    if (Accidental::semitones(held) == inKey)
        return 0;
    return inKey > 0 ? Accidental::Sharp : inKey < 0 ? Accidental::Flat : Accidental::Natural;
}

bool NaturalsAfterHeldAccidentals(ScoreGrid& g, int column, int line)
{
    bool given = false;
    const bool staff = IsStaffLine(line);
    auto give = [&](int row, int accidental) {
        if (ScoreCell* note = g.find(column, row, line)) {
            note->升降记号 = static_cast<std::int16_t>(accidental);
            given = true;
        }
    };
    if (staff) {
        for (int row = staffNoteFirstRow; row <= staffNoteLastRow; ++row)
            if (const int accidental = StaffAccidentalToRestore(g, column, row, line))
                give(row, accidental);
    } else {
        for (int row : chordRows)
            if (HeldFlatReaches(g, column, row, line))
                give(row, Accidental::Natural);
    }
    return given;
}

}  // namespace sonorel
