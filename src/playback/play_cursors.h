#pragma once
// The play cursors and the view following the music. Each shown line has a
// cursor (the line's marker) whose right end marks the column being played
// on that line. When a step starts, its voice's cursor moves there; when the
// step's line is below the shown lines, the view scrolls down by whole
// systems so the music stays in sight (unless pages are switched by hand).
// A redraw puts the cursors back where the engine stands: it only reads the
// engine's positions, it never moves them.
//
// One rule for all of it: ColumnToX of the step's column on its line, at
// the line's display position among every shown line.

#include <functional>

namespace sonorel {

class PlaybackEngine;
struct PlayStep;

struct PlayCursorServices {
    // The right end of cursor i (the marker beside shown line i), in twips.
    std::function<void(int index, double xTwips)> setCursor;
    // Scrolls the view so that display position `value` is the first shown line.
    std::function<void(int value)> scrollTo;
    // Re-places the markers beside the shown lines.
    std::function<void()> refreshLineMarkers;
};
PlayCursorServices& playCursorServices();

// What following a started step did: the cursor moved (-1 none) and to
// where, and the display position scrolled to (-1 none).
struct FollowResult {
    int cursor = -1;
    double x = 0;
    int scrolledTo = -1;
};

// Follows a started step (voice, column, line; a bar column moves no
// cursor and never scrolls). Nothing while following is off.
FollowResult FollowPlayStep(const PlayStep& step);

// Puts every voice's cursor at the step it plays now, on the shown lines
// only (no scrolling). Nothing while following is off.
void PlacePlayCursors(const PlaybackEngine& engine);

}  // namespace sonorel
