// The chord-row sorter of numbered columns.

#include <gtest/gtest.h>

#include "edit/sort_chord_rows.h"
#include "model/edit_hooks.h"
#include "model/score_grid.h"

namespace sonorel {
namespace {

constexpr int C = 10, L = 0;

// The degree goes in 音符头 as a single bit and the duration in 增减时线. The octave mark goes in the
// cell one row above, which is overwritten with 0 when there is no mark.
void note(int row, int degree, int octaveMark = 0, int value = 12)
{
    ScoreCell& n = grid()(C, row, L);
    n.符号类别 = Sym::JianpuNote;
    n.音符头 = static_cast<std::uint8_t>(degree);
    n.增减时线 = static_cast<std::uint8_t>(value);
    grid()(C, row - 1, L).符号类别 = static_cast<std::int16_t>(octaveMark);
}

// Reads the degree at each chord row, from the top row -1 down to row 23.
std::vector<int> degrees()
{
    std::vector<int> out;
    for (int r : ChordRows)
        out.push_back(grid()(C, r, L).音符头);
    return out;
}

// The lower degree ends on the lower row, so 16 over 1 is kept and 1 over 16 is swapped. A raised
// mark outranks the degree and a lowered mark is ranked below an unmarked note, and each mark
// travels with its note. Empty rows stay empty.
TEST(SortChordRows, OrdersByOctaveMarkThenDegree)
{
    struct Case {
        const char* what;
        std::vector<std::tuple<int, int, int>> notes;  // row, degree bit, octave mark
        std::vector<int> degrees;                      // rows -1, 5, 11, 17, 23 after sorting
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"1 below 5 stays", {{23, 1, 0}, {17, 16, 0}}, {0, 0, 0, 16, 1}, {0, 0, 0, 0, 0}},
        {"5 below 1 is swapped", {{23, 16, 0}, {17, 1, 0}}, {0, 0, 0, 16, 1}, {0, 0, 0, 0, 0}},
        {"a raised note below an unmarked one moves up",
         {{23, 1, Sym::OctaveUp1}, {17, 16, 0}},
         {0, 0, 0, 1, 16},
         {0, 0, 0, Sym::OctaveUp1, 0}},
        {"a lowered note above an unmarked one moves down",
         {{23, 4, 0}, {17, 16, Sym::OctaveDown1}},
         {0, 0, 0, 4, 16},
         {0, 0, 0, 0, Sym::OctaveDown1}},
        {"three notes", {{23, 16, 0}, {17, 1, 0}, {11, 4, 0}}, {0, 0, 16, 4, 1}, {0, 0, 0, 0, 0}},
        {"an empty upper row is never filled", {{23, 4, 0}}, {0, 0, 0, 0, 4}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid() = ScoreGrid();
        int last = 23;
        for (auto [row, degree, mark] : c.notes) {
            note(row, degree, mark);
            // The last note written is the topmost, and its row is where the sort starts.
            last = row;
        }
        SortChordRows(C, last, L);
        EXPECT_EQ(degrees(), c.degrees);
        std::vector<int> marks;
        for (int r : ChordRows)
            marks.push_back(grid()(C, r - 1, L).符号类别);
        EXPECT_EQ(marks, c.marks);
        // Durations stay in their rows.
        EXPECT_EQ(grid()(C, 23, L).增减时线, 12);
    }
}

// A note's own accidental and octave-dot count are the note's: they move
// with it, whatever row the sort puts it on.
TEST(SortChordRows, NotesTakeTheirOwnAccidentalsAlong)
{
    // Sorting from row 11 puts the flat 32 on top, the sharp 8 in the middle and 1 at the bottom.
    // The flat, the sharp and the octave dot each end up beside their own note.
    grid() = ScoreGrid();
    note(23, 32);  // a flat 6 written first, then 1 and a sharp 4
    grid()(C, 23, L).升降记号 = Accidental::Flat;
    grid()(C, 23, L).高低音点 = 1;
    note(17, 1);
    note(11, 8);
    grid()(C, 11, L).升降记号 = Accidental::Sharp;
    SortChordRows(C, 11, L);
    EXPECT_EQ(degrees(), (std::vector<int>{0, 0, 32, 8, 1}));
    std::vector<int> accidentals, dots;
    for (int r : ChordRows) {
        accidentals.push_back(grid()(C, r, L).升降记号);
        dots.push_back(grid()(C, r, L).高低音点);
    }
    EXPECT_EQ(accidentals, (std::vector<int>{0, 0, Accidental::Flat, Accidental::Sharp, 0}));
    EXPECT_EQ(dots, (std::vector<int>{0, 0, 1, 0, 0}));
}

// The hook counts undo calls instead of undoing, so two unmarked 16s call it once and the rows
// stay as written.
TEST(SortChordRows, ARepeatedNoteUndoesTheStep)
{
    int undone = 0;
    editHooks().performUndo = [&] { ++undone; };
    note(23, 16);
    note(17, 16);
    SortChordRows(C, 17, L);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(degrees(), (std::vector<int>{0, 0, 0, 16, 16}));
    // The same degree an octave apart is no repeat.
    note(17, 16, Sym::OctaveUp1);
    SortChordRows(C, 17, L);
    EXPECT_EQ(undone, 1);
}

// The eighth-duration mark sits in row 18, just below the entered note on row 17. After the sort
// it is in row 24, below the bottom note on row 23.
TEST(SortChordRows, EnteredNotesTakeTheWrittenDurationMark)
{
    note(23, 1);
    grid()(C, 23, L).yingl = 60;
    note(17, 16);
    grid()(C, 17, L).yingl = 67;
    grid()(C, 18, L).符号类别 = Sym::Dur8th;
    SortChordRows(C, 17, L);
    EXPECT_EQ(grid()(C, 24, L).符号类别, Sym::Dur8th);
}

}  // namespace
}  // namespace sonorel
