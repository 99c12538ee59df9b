#pragma once
// A slur, tie or tuplet click never writes its mark over another curve's.
//
// On a numbered line a note holds one curve mark, its whole text ("357头",
// "圆滑头", "延音尾" ...), and a cell that is no note holds one as its type;
// on a staff line a note holds at most one token of each kind and role, and
// a cell that is no note is cleared by the placement before the click
// writes. A click that would put a mark where another one stands is refused
// before the placement changes anything: no cell is written, no undo step is
// begun, the tool keeps waiting for the same click, and the user is told
// which mark is in the way. The only marks a click may write over are the
// one its own head click left at the head, which a tail clicked before the
// head turns into the tail, and a tie's end or head that a tie chains
// through (TieChainsThrough).

#include <string>
#include <string_view>

namespace sonorel {

// Ties chain on numbered lines: a tie clicked from a note that ends a tie,
// or onto a note that begins one, joins the two into one chain, the head on
// the first note and the tail on the last, and the mark between them goes.
// True when the cell is a numbered note whose mark is `tag` ("延音尾" for a
// head click, "延音头" for a tail click) and every other note of its column
// carries the same mark or none.
bool TieChainsThrough(int column, int row, int line, std::string_view tag);

// The refusal for a slur, tie or tuplet click at the cell the placement is
// about to prepare (the tail's row already taken from the head), or "" when
// the click may write. Empty too when no such tool is pending, or when the
// click writes no curve mark (a tie off the chord rows, a staff tail that
// the pairing check refuses).
std::string CurveClickClash(int column, int row, int line);

// Shows the refusal in the placement's message box; true when the click is refused.
bool RefuseClashingCurveClick(int column, int row, int line);

}  // namespace sonorel
