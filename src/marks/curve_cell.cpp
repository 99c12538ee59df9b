/*
 * Reads and rewrites the curve tokens in one score cell's text. FlipCurveDirection takes the last
 * token kind found in the read order, changes its fields and writes it back through
 * BuildCurveToken, which keeps the cell's other text.
 */
#include "marks/curve_cell.h"

#include <string>

#include "marks/curve_token.h"
#include "model/score_cell.h"
#include "model/score_grid.h"

namespace sonorel {

int ReadCurveTokens(int column, int row, int line)
{
    return CurveTokenId(grid().get(column, row, line).文本串.str());
}

void FlipCurveDirection(int column, int row, int line)
{
    ScoreCell* cell = grid().find(column, row, line);
    if (!cell)
        return;
    const std::string text = cell->文本串;
    std::string_view kind;
    CurveFields f;
    for (std::string_view prefix : CurvePrefix::ReadOrder) {
        if (auto t = FindCurveToken(text, prefix)) {
            kind = prefix;
            f = *t;
        }
    }
    // Without a usable token of any kind, the cell stays as it is.
    if (kind.empty())
        return;
    if (kind == CurvePrefix::TieHead || kind == CurvePrefix::TieTail) {
        // Row 23 is the middle staff line; greater rows lie lower.
        if (f.direction == 'X')
            f.direction = 'S';
        else if (f.direction == 'S')
            f.direction = 'X';
        else if (f.direction == 'U')
            f.direction = row >= Row::Main ? 'S' : 'X';
    }
    // Negating both angles puts the control points on the other side of the chord.
    f.a1 = -f.a1;
    f.a2 = -f.a2;
    cell->文本串 = BuildCurveToken(text, kind, f);
}

}  // namespace sonorel
