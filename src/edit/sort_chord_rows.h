#pragma once
// Keeps the stacked notes of a numbered chord (rows -1, 5, 11, 17, 23; the
// octave mark one row above each) in pitch order, highest on row -1, and
// refuses a repeated note by undoing the edit step that wrote it.

namespace sonorel {

inline constexpr int ChordRows[5] = {-1, 5, 11, 17, 23};

inline constexpr bool IsChordRow(int row)
{
    for (int r : ChordRows)
        if (r == row)
            return true;
    return false;
}

// `row` is the chord row just written. A note equal to it (same degree and
// octave mark) on another chord row undoes the current edit step and sorts
// nothing. Otherwise every note's duration-mark cell takes the written
// note's, and the notes are put in order by swapping what belongs to each
// note: octave mark, degree, entered pitch, own accidental and octave-dot
// count. Durations, dots, beams and texts stay in their rows.
void SortChordRows(int column, int row, int line);

}  // namespace sonorel
