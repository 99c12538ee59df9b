#pragma once
// Editing by mouse on the score canvas: a left-button release places the
// current tool at the point; the placement redraws only the band of columns
// around the click.

#include <QImage>

namespace sonorel {

class ScoreCanvas;

// Connects the placement to the canvas and the window timer (band redraw,
// message boxes, the note-off the timer sends); nullptr disconnects.
void LinkCanvasPlacement(ScoreCanvas* canvas);

// The image of the current tool's glyph (cursorGlyph().code) from the glyph cache.
QImage CursorPreviewGlyph();

// A left-button release at (x, y) twips on the canvas.
void CanvasLeftReleased(double x, double y);

// Clears columns column - 1 .. column + 2 over the area of grid line `line`
// (the one line the edit changed; line -1: over the full height) on the
// canvas, draws into them again everything of the score that reaches there
// (RedrawScore(column, line)), and repaints only that rectangle.
void RedrawColumnBand(ScoreCanvas& canvas, int column, int line);

}  // namespace sonorel
