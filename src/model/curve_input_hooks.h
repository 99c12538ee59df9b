#pragma once
// What the two-click curve tools need from windows above the editing code:
// the curve-shape dialog (shown modally over a slur's two ends) and the
// jump-label dialog of volta brackets (modeless), whose label the volta's
// clicks read. The label's state lives here, so the volta tool reads it
// whether or not its window is open.

#include <array>
#include <functional>
#include <string>

namespace sonorel {

// The chord of a slur for the shape dialog, in pixels of the score canvas.
struct CurveChord {
    double meanRow = 0;  // the mean of the two rows
    long x1 = 0;         // left end
    double y1 = 0;
    double x2 = 0;       // right end
    double y2 = 0;
};

struct CurveInputHooks {
    // Shows the curve-shape dialog modally for the chord; returns when it is
    // closed. Its results are read from curveShape() (marks/curve_shape.h).
    // Empty: no dialog, the tail takes the numbers as they stand.
    std::function<void(const CurveChord&)> shapeCurve;
    // Shows the jump-label dialog without waiting for it.
    std::function<void()> showJumpLabelDialog;
};
CurveInputHooks& curveInputHooks();

// The jump-label dialog's values: one part per row of digit buttons (empty
// or one digit "0".."8") and the label its last OK built.
struct JumpLabelState {
    std::array<std::string, 4> rowParts;
    std::string label;
};
JumpLabelState& jumpLabelState();

// The dialog opened: the rows start empty, so an OK builds the label from the
// digits chosen in this use only.
void JumpLabelOpened();
// Digit button i (0..35): row i / 9 takes the digit i mod 9. Others do nothing.
void JumpLabelDigit(int member);
// OK: the label is each chosen row's digit followed by ".", rows 1 to 4.
void JumpLabelConfirmed();
// The label last built ("1.", "1.2."), empty before any.
std::string 跳转rt();

}  // namespace sonorel
