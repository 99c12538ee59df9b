#pragma once
// Shared set-up of the dialog tests: a started model with an empty score
// and a recording MIDI output; checks that no control's text is cut off.

#include <QString>
#include <string>

class QWidget;

namespace sonorel {
class RecordingMidiOut;
}

namespace sonorel::test {

// Message texts, the start-up initialisation, an empty score; returns the
// recording output installed.
RecordingMidiOut& startDialogModel();

// The names of shown labels and buttons narrower than their text needs, and
// the title when the window is too narrow for a title bar to show it whole.
QString cutOffControls(QWidget* window);

// Shows the window, lets it paint, and writes its picture to the test
// output folder; returns the path.
std::string saveScreenshot(QWidget* window, const std::string& name);

}  // namespace sonorel::test
