#pragma once
// What the score model asks of the view that shows it: a full redraw after
// an edit, undo or load, the mark of unsaved changes, and the vertical
// scroll bar (whose value is the display position of the top line). The
// main window fills these in; an empty one does nothing, so the model works
// without a window (tests).

#include <functional>

namespace sonorel {

struct ViewHooks {
    // Clears the canvas and redraws every shown line.
    std::function<void()> redrawScore;
    // Sets the vertical scroll bar; a negative value or maximum keeps the current one.
    std::function<void(int value, int maximum)> setVerticalScroll;
    // The mark of unsaved changes was set or cleared (model/modified_mark.h).
    std::function<void()> showModified;
    // The score may have changed: compare it with its file soon
    // (RefreshDocumentModified).
    std::function<void()> checkModified;
};

ViewHooks& viewHooks();

inline void RequestRedraw()
{
    if (const auto& f = viewHooks().redrawScore)
        f();
}

inline void RequestVerticalScroll(int value, int maximum)
{
    if (const auto& f = viewHooks().setVerticalScroll)
        f(value, maximum);
}

}  // namespace sonorel
