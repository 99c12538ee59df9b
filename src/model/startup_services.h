#pragma once
// Services of later subsystems (drawing, layout centre, editing, main window,
// electronic keyboard and jukebox) that start-up, the new-score reset and
// the score reader call. Those subsystems fill them in when they start; each may be left
// empty, and an empty one does nothing.

#include <functional>
#include <utility>

namespace sonorel {

struct StartupServices {
    // The drawing: line heights (CalcLineExtents of layout_metrics.h does
    // this in the model; kept for callers not yet switched over).
    std::function<void()> calcLineExtents;
    // Rebuilds the glyph cache of the drawing.
    std::function<void(int)> buildGlyphCache;
    // Makes the program's music and text fonts usable by name.
    std::function<void()> registerProgramFonts;
    // Moves the per-line controls of the main window beside the shown lines.
    std::function<void()> placeLineControls;
    // Forgets the staff-grouping state of the curve and bracket drawing.
    std::function<void()> resetStaffGroupingState;

    // The layout centre: clear its layout offsets; load its controls from the settings.
    std::function<void()> clearLayoutOffsets;
    std::function<void()> loadLayoutCentre;
    // The settings dialog's bar chooser back to bar 0.
    std::function<void()> resetBarChooser;

    // Editing: rebuild the display-position maps.
    std::function<void()> buildLineMaps;

    // The jukebox lists the MIDI files of its folder, then its window is unloaded.
    std::function<void()> listJukeboxFolder;
};

StartupServices& startupServices();

// Calls a service when it is set.
template <class F, class... A>
void callService(const F& f, A&&... a)
{
    if (f)
        f(std::forward<A>(a)...);
}

}  // namespace sonorel
