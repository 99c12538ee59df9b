#pragma once
// Connects the two-click curve tools to their dialogs: the curve-shape
// dialog over the canvas and the jump-label dialog of the volta tool.

namespace sonorel {

class ScoreCanvas;

// A null canvas unlinks.
void LinkCurveDialogs(ScoreCanvas* canvas);

}  // namespace sonorel
