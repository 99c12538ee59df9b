#pragma once
// Services of other parts of the program that the mark drawing calls: the
// play cursors that the column marks refresh while a score plays (playback),
// and the per-line markers of the main window. Their owners fill them in; an
// empty one is skipped. (A bar's settings change is put in force through the
// redraw services' applySettingsMark.)

#include <functional>

namespace sonorel {

struct MarkServices {
    // Restore the play-cursor picture after a restart request, or
    // place the play cursors.
    std::function<void()> restorePlaySnapshot;
    std::function<void()> placePlayCursors;
    // Moves the main window's per-line markers beside the shown lines.
    std::function<void()> placeLineMarkers;
};

MarkServices& markServices();

// Places the main window's per-line controls: the tab positions of the
// line-start marks, then the per-line text boxes and markers. Called after
// layout changes, after loading a score, by the new-score reset and while
// printing.
void PlaceLineControls();

}  // namespace sonorel
