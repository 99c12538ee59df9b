#pragma once
// The decorations of bar marks: repeat dots, the jump words "FINE", "D.S."
// and "D.C." and the segno. Repeat dots are filled circles on the screen
// and glyph 121 on paper; the segno is copied from the glyph cache on the
// screen and printed as glyph 79 on paper.

namespace sonorel {

struct SpanPlace;

// A bar span as drawn: its x, its top (and the slot of the staff where it
// starts) and its bottom, twips.
struct BarSpan {
    double x = 0;
    long top = 0;
    long topSlot = 0;
    bool begunAbove = false;  // the span comes from above the first shown line
    long bottom = 0;
};

// Dots on rows 21.5 and 24.5 of every staff of the span, right of the lines
// for a repeat start (241), left for a repeat end (242), both for 249.
void DrawRepeatDots(int type, const SpanPlace& place, const BarSpan& span);
// How far left of its column's x the sign of a repeat start (241) or a
// both-sided repeat (249) stands so that its right-hand dots keep half a
// staff space clear of the notes after it on every numbered line of the
// line's system (the line at display position d measured, on the current
// target); as far as the room before the sign allows, else halfway. 0 for
// other marks and for a sign already clear.
double RepeatSignShift(int type, long column, long line, long d);
// The jump word of types 244..246 below the bottom staff line of the span.
void DrawJumpWord(int type, const SpanPlace& place, const BarSpan& span);
// The segno (type 247) above the span and its bar number; on paper only
// where the span begins.
void DrawSegno(const BarSpan& span);

}  // namespace sonorel
