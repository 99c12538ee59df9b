#pragma once
// The accidentals in force on each row while a voice is walked in score
// order, and what they make of a note's key. The compile pass keeps one for
// each voice; note entry walks a bar with one to learn what its notes sound.
//
//   - a sharp, flat or natural sign in a line's key area (before
//     FirstNoteColumn) holds like a key signature on its row and the rows
//     whole octaves from it, until the next key change;
//   - a note's own accidental, or a sign in the note area, holds on its row
//     to the bar line;
//   - every accidental counts from the note as written without one: on a
//     staff line the natural pitch of the row's letter, whatever the line's
//     key signature (a natural plays the letter itself);
//   - on a numbered line a sharp, key flat, flat or natural reaches only the
//     notes of the same unaltered pitch as the note right after the sign, or
//     as the note that carries it as its own accidental.
// When several are in force the last of key double sharp, key sharp, bar
// double sharp, bar sharp, key flat, key double flat, bar flat, bar double
// flat, bar natural decides.

#include <array>
#include <cstddef>

namespace sonorel {

class AccidentalMemory {
public:
    // Forgets everything (a voice's start, a line walked again).
    void clear();
    // Forgets the key area's accidentals (a key change).
    void clearKey();
    // Forgets the accidentals of the bar (a bar line).
    void clearBar();

    // A note's own accidental (an Accidental code, 0 none) on `row`;
    // `keyArea` when the note stands before FirstNoteColumn.
    void ownAccidental(int row, int accidental, bool keyArea);
    // An accidental sign (Sym::Sharp, Flat, DoubleFlat, Natural, DoubleSharp) on `row`.
    void sign(int type, int row, bool keyArea);

    // The key of a note on `row` whose key without accidentals is `base`:
    // `natural` is the key the accidentals count from (on a staff line the
    // row's letter without the key signature; `base` elsewhere),
    // `unaltered` the pitch the numbered rule compares (`pitchChecked`),
    // `typeBefore` the symbol type in the cell before the note on its row,
    // `own` the note's own accidental code. Call once a note, in score
    // order: the numbered rule remembers the pitch a sign reaches.
    int key(int row, int base, int natural, int unaltered, int typeBefore, bool pitchChecked, int own);

private:
    // Rows -5..49 (the walk uses -3..45).
    static constexpr int rowLow = -5, rowHigh = 49;
    static constexpr std::size_t rowCount = rowHigh - rowLow + 1;
    static constexpr std::size_t ri(int row) { return static_cast<std::size_t>(row - rowLow); }
    template <class T>
    using PerRow = std::array<T, rowCount>;

    enum Flag : std::size_t {
        KeyDoubleSharp,
        KeySharp,
        BarDoubleSharp,
        BarSharp,
        KeyFlat,
        KeyDoubleFlat,
        BarFlat,
        BarDoubleFlat,
        BarNatural,
        flagCount
    };
    static Flag ownBarFlag(int accidental);
    void clearBarAtRow(int row);

    std::array<PerRow<int>, flagCount> flags_{};
    // Unaltered pitch of the last note right after a sharp, key flat, flat
    // and natural sign on each row.
    std::array<PerRow<int>, 4> pitchRows_{};
};

}  // namespace sonorel
