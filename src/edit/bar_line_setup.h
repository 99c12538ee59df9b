#pragma once
// Bar lines and the bookkeeping rows of the grid: automatic bar lines for
// empty systems, removing every structure mark when the voice set-up
// changes, the question before that change, and the column selection.

namespace sonorel {

// The column period of the automatic bar lines (18, 14 or 9); 18 until
// AddBarLines first runs.
int& BarPeriod();

// The bar-line period barsPerLine asks for: 0 -> 18 columns, 1 -> 14, any
// other value -> 9 (-1 means no automatic bar lines and is not asked here).
int BarPeriodFor(long long barsPerLine);

// The bars per line that suit the current metre: the most of six, four and
// three whose every bar has room for the metre (BarHoldsMetre, the first
// bar of a line starting at FirstNoteColumn + 1). When none has: barsPerLine
// as it stands once the user picked a spacing, else the default
// (DefaultBarsPerLine), never what an earlier score left; barsPerLine when
// the metre is unusable. So 2/4 takes six, 3/4 and 6/8 four, 4/4 and 2/2
// three, 5/4 and 12/8 the default four.
long long BarsPerLineForMetre();

// Gives every empty system bar lines at the period barsPerLine chooses
// (nothing when it is -1). Until the user picked a spacing
// (barSpacingPicked), barsPerLine is first set to BarsPerLineForMetre().
// Each line of a system, in order, is looked at over
// columns FirstNoteColumn .. LastColumn - 1 and rows -3 .. 45: an empty line
// gets a bar line (row 45 type 4, fill counter 1) in each column of the
// period; the first line holding anything ends the work on its system, so
// running it twice adds nothing. A voice count below 1 counts as one voice.
void AddBarLines();
// The same for the systems from the one of grid line `firstLine` on: the
// lines a growing score adds get the bar lines of the current spacing.
void AddBarLinesFrom(long long firstLine);

// Removes every structure mark of row 45 (in columns whose fill counter is
// not 0, FirstColumn .. LastColumn - 1, lines 0 .. lastLineIndex), lowering
// each column's counter by one; empties both undo rings (undo and redo become
// unavailable); selects voice 0, marks the score changed and clears a shown
// column selection. The score-start mark comes back with the next redraw.
void ClearBarLinesAndUndo();

// Asks before the voice count changes to `voiceCount`: 1 when it is the
// current count (nothing asked), 2 when the user answers Yes to the warning,
// 0 otherwise.
int ConfirmVoiceChange(int voiceCount);

// Clears the selection mark (row 47) of every column, LastColumn included,
// on lines 0 .. lastLineIndex.
void ClearColumnSelection();

}  // namespace sonorel
