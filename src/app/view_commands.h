#pragma once
// The view controls around the score canvas: the line scroll bar (scrolling
// past the end grows the score by 16 lines), the zoom, the playback speed
// slider and its read-out, the start-line box, and shortening the score
// from the status bar.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sonorel {

// The line scroll bar as the view logic sees it; the window mirrors it.
struct LineScroll {
    int value = 0;
    int maximum = 16;
    int pageStep = 4;
};

struct ViewState {
    LineScroll scroll;
    bool GridGrowing = false;  // a score import is enlarging the grid
};
ViewState& viewState();

// What the view commands ask of the window.
struct ViewServices {
    std::function<void()> clearCanvas;
    std::function<void()> refreshLineMarkers;
    std::function<void()> refreshStatusPanels;
    // The scroll bar's value or maximum changed in the view state.
    std::function<void()> scrollChanged;
    // The canvas size in twips changed (zoom).
    std::function<void(long widthTwips, long heightTwips)> resizeCanvas;
    // A zoom was put in force (the zoom list shows it).
    std::function<void(double zoom)> zoomChanged;
};
ViewServices& viewServices();

// The scroll bar moved to `value` (also called by playback to follow the
// music). Returns true when the view reached the end and the score grew.
bool VScroll1_Change(int value);

// Sets the scroll range for a score of `lastLineIndex` + 1 lines (new score, loaded file).
void SetLineScroll(int value, int maximum);

// The canvas size, in twips, for a zoom factor and canvas margin.
long ZoomedCanvasWidth(double zoom, long canvasMargin);
long ZoomedCanvasHeight(double zoom);

// Puts a zoom in force: the layout, the glyph cache and the canvas size, then
// a redraw. A zoom that is not a positive number changes nothing (false).
bool ApplyZoom(double zoom, long canvasMargin);
// Applies a zoom-list text ("150%"). A text that does not start with a
// positive number changes nothing and returns false.
bool ApplyZoomText(const std::string& text, long canvasMargin);

// The screen's zoom, kept over a command that replaces the score: the score
// comes in at 100% (the reset of the score sets zoom 1) and the screen's zoom
// is put back in force, from the new score's own sizes, when the command
// ends, however it ends.
class ScreenZoomKept {
public:
    ScreenZoomKept();
    ~ScreenZoomKept();
    ScreenZoomKept(const ScreenZoomKept&) = delete;
    ScreenZoomKept& operator=(const ScreenZoomKept&) = delete;

private:
    double zoom_;
};

// The zoom list: "25%" .. "300%" in steps of 25.
const std::vector<std::string>& zoomListItems();
// The item before or after the current zoom (steps through the list).
std::string NextZoomItem(double zoom, int direction);

// The speed read-out of slider value v: v / 4 as the toolkit writes a
// number (a blank for the sign, no leading zero), then "倍速".
std::string SpeedText(int sliderValue);

// The start-line box: the number at the start of the text (0 when none).
// When it is at least lastLineIndex, the text to put in its place.
std::optional<std::string> ClampStartLineText(const std::string& text, int lastLineIndex);

// Shortens the score by 16 lines (the status-bar panel, after the user agreed).
void ShortenScore();

}  // namespace sonorel
