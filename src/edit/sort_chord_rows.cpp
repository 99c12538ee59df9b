/*
 * Sorts the five chord rows of one column in place after an edit. Notes are ordered by the
 * octave-mark value in the row above each, then by degree, using repeated neighbour swaps. A
 * duplicate of the written note ends in the shared undo hook instead, before anything moves.
 */
#include "edit/sort_chord_rows.h"

#include <cstdint>
#include <utility>

#include "model/edit_hooks.h"
#include "model/score_grid.h"
#include "model/startup_services.h"

namespace sonorel {

void SortChordRows(int column, int row, int line)
{
    ScoreGrid& g = grid();
    // Checks the extreme rows (-2 above the top note, 24 below the bottom one) and the written
    // row's neighbours before any cell is read; a miss leaves the column untouched.
    if (!g.contains(column, -2, line) || !g.contains(column, 24, line) || !g.contains(column, row + 1, line) ||
        !g.contains(column, row - 1, line))
        return;
    const ScoreCell& written = g(column, row, line);
    const int writtenMark = g(column, row - 1, line).符号类别;
    for (int i : ChordRows) {
        if (i == row)
            continue;
        const ScoreCell& other = g(column, i, line);
        // A degree of 0 never counts as a repeat.
        if (other.音符头 == written.音符头 && written.音符头 != 0 && g(column, i - 1, line).符号类别 == writtenMark) {
            callService(editHooks().performUndo);
            return;
        }
    }
    const std::int16_t durationMark = g(column, row + 1, line).符号类别;
    // Only rows with a nonzero entered pitch take the written note's duration mark.
    for (int i : ChordRows)
        if (g(column, i, line).yingl != 0)
            g(column, i + 1, line).符号类别 = durationMark;

    // Four passes over the four adjacent pairs carry any note to its place among five rows.
    for (int pass = 0; pass < 4; ++pass) {
        for (int k = 0; k < 4; ++k) {
            const int upper = ChordRows[k], lower = ChordRows[k + 1];
            ScoreCell& hi = g(column, upper, line);
            ScoreCell& lo = g(column, lower, line);
            ScoreCell& hiMark = g(column, upper - 1, line);
            ScoreCell& loMark = g(column, lower - 1, line);
            const std::int16_t a = hiMark.符号类别, b = loMark.符号类别;
            // A larger nonzero mark sinks, and a mark above 60 sinks below an unmarked note. A
            // mark 1..60 below an unmarked sounding note rises. Equal marks put the larger degree
            // on top; e.g. both unmarked, degree 3 above 5 swaps.
            const bool swap = (a > b && b != 0) || (b == 0 && a > 60) ||
                              (b > 0 && b <= 60 && a == 0 && hi.音符头 != 0) ||
                              (a == b && hi.音符头 != 0 && hi.音符头 < lo.音符头);
            if (!swap)
                continue;
            std::swap(hiMark.符号类别, loMark.符号类别);
            std::swap(hi.音符头, lo.音符头);
            std::swap(hi.yingl, lo.yingl);
            std::swap(hi.升降记号, lo.升降记号);
            std::swap(hi.高低音点, lo.高低音点);
        }
    }
}

}  // namespace sonorel
