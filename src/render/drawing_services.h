#pragma once
// Services of later subsystems that the drawing calls (the message box of
// the user interface), and the installation of the drawing's own operations
// into the model's start-up services. Each service may be left empty; an
// empty one does nothing.

#include <QString>
#include <functional>

namespace sonorel {

struct DrawingServices {
    // Shows a message in an OK box titled with the application's title.
    std::function<void(const QString& text)> showMessage;
};

DrawingServices& drawingServices();

// Gives the model's start-up, new-score and score-reading services the
// drawing's glyph-cache build, line extents and font registration, and the
// layout the room that staff-line openings need.
void InstallDrawingServices();

}  // namespace sonorel
