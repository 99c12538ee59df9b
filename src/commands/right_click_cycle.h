#pragma once
// A right-button click on the canvas (one that opened no pop-up menu) steps
// the note-value tool: numbered scores run half note, eighth, sixteenth,
// plain quarter; staff scores half, quarter, eighth, sixteenth. Also the
// cursor-offset helper of the note tools.

namespace sonorel {

// state: the cycle position the window keeps (0 at first, then 4, 8, 16,
// 32); toolbarIndex receives the bar of the cycle's keys (2 or 30); button,
// shift, x, y (twips) are those of the mouse release. A right-click changes
// tools only: the score is not marked modified.
void CycleJianpuDurationTool(int& state, int& toolbarIndex, int button, int shift, double x, double y);
void CycleStaffDurationTool(int& state, int& toolbarIndex, int button, int shift, double x, double y);

// The canvas's right-button release: nothing while a pop-up menu swallows
// it; otherwise the staff cycle when the first voice is a staff voice, else
// the numbered cycle.
void RightButtonReleased(int& state, int button, int shift, double x, double y);

// The cursor offsets of the note tool from CurrentDegree: degree 1 (4, 6),
// degrees 2..6 (5, 17); others keep the offsets.
void SetInsertCursorMetrics();

}  // namespace sonorel
