/*
 * Rewrites old tuplet, slur and tie cells as curve tokens held in the cell text.
 * ConvertOldCurveCells walks voices, then each voice's lines, then columns, then rows; lines with
 * no old curve cell are skipped after one row-ordered scan. A single Walk object lives for the
 * whole pass, so a tail takes the id of the most recent head of its kind met anywhere earlier in
 * the walk, and for ties on the same row.
 */
#include "edit/old_curve_cells.h"

#include <string_view>

#include "marks/curve_token.h"
#include "model/bounded_array.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Default field values, used for tuplets and ties.
constexpr CurveFields flatShape{};  // "U~-0.00~0.00~-0.00~0.00"
// Slurs, heads and tails alike, take this one fixed shape.
constexpr CurveFields slurShape{0, 'U', 5.95, 0.38, 0.33, 0.38};

// Carries the ids of the last heads met from cell to cell and from line to line across every
// voice.
struct Walk {
    int tupletId = 0;
    int slurId = 0;
    // All zero at the start, so a tie tail met before any tie head on its row takes id 0.
    BoundedArray<int, Row::ElementFirst, Row::ElementLast> tieIds;  // by row

    void convert(ScoreCell& cell, int row)
    {
        std::string_view prefix;
        CurveFields f = flatShape;
        bool head = true;
        switch (cell.符号类别) {
        case Sym::TupletStart: prefix = CurvePrefix::TupletHead; f.id = tupletId = static_cast<int>(NextCurveId()); break;
        case Sym::TupletEnd: prefix = CurvePrefix::TupletTail; f.id = tupletId; head = false; break;
        case Sym::SlurStart: prefix = CurvePrefix::SlurHead; f = slurShape; f.id = slurId = static_cast<int>(NextCurveId()); break;
        case Sym::SlurEnd: prefix = CurvePrefix::SlurTail; f = slurShape; f.id = slurId; head = false; break;
        case Sym::TieStart: prefix = CurvePrefix::TieHead; f.id = tieIds[row] = static_cast<int>(NextCurveId()); break;
        case Sym::TieEnd: prefix = CurvePrefix::TieTail; f.id = tieIds[row]; head = false; break;
        default: return;
        }
        // The existing cell text is passed in, so the token is built over what the cell already
        // held.
        cell.文本串 = BuildCurveToken(cell.文本串.str(), prefix, f);
        // The curve kind now travels in the token prefix: every head becomes SlurStart and every
        // tail SlurEnd.
        cell.符号类别 = static_cast<std::int16_t>(head ? Sym::SlurStart : Sym::SlurEnd);
    }
};

// True when the line holds an old curve cell in its note columns; read row
// by row, the order the grid keeps its cells in, so lines without curves
// cost one pass over their memory.
bool lineHasCurveCells(const ScoreGrid& g, long long line)
{
    if (!g.lineTouched(line))
        return false;  // outside the grid, or never written
    // Rows are the outer loop because the cells of one row lie side by side in the grid.
    for (int row = Row::ElementFirst; row <= Row::ElementLast; ++row) {
        const ScoreCell* cells = &g.at(g.firstNoteColumn(), row, line);
        for (int i = 0; i <= g.lastColumn() - g.firstNoteColumn(); ++i)
            switch (cells[i].符号类别) {
            case Sym::TupletStart: case Sym::TupletEnd: case Sym::SlurStart: case Sym::SlurEnd:
            case Sym::TieStart: case Sym::TieEnd: return true;
            default: break;
            }
    }
    return false;
}

}  // namespace

void ConvertOldCurveCells()
{
    ScoreGrid& g = grid();
    const int voices = settings().voices();
    const long long last = settings().whole(S::lastLineIndex);
    Walk walk;
    for (int v = 0; v < voices; ++v)
        for (long long line = v; line <= v + last; line += voices) {
            if (!lineHasCurveCells(g, line))
                continue;
            for (int c = g.firstNoteColumn(); c <= g.lastColumn(); ++c)
                for (int row = Row::ElementFirst; row <= Row::ElementLast; ++row)
                    if (ScoreCell* cell = g.find(c, row, line))
                        walk.convert(*cell, row);
        }
}

}  // namespace sonorel
