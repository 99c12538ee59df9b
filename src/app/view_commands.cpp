#include "app/view_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/app_services.h"
#include "edit/line_maps.h"
#include "model/layout_coordinates.h"
#include "model/drawing_state.h"
#include "model/key_cells.h"
#include "model/view_hooks.h"
#include "model/layout_metrics.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "render/layout_zoom.h"

namespace sonorel {
namespace {

constexpr int linesPerBlock = 16;

void changed()
{
    callService(viewServices().scrollChanged);
}

// Grows the score by one block of lines once the view reached its end.
bool growAtEnd()
{
    SettingsArray& s = settings();
    LineScroll& scroll = viewState().scroll;
    long first = s.whole(S::firstVisibleLine);
    long shownLine = first;
    if (first >= -1 && first <= 1999)
        shownLine = tables().lineMap[first];
    if (shownLine <= scroll.maximum - CurrentLineCount())
        return false;
    // The scroll bar's end is the line count shown: one past the last line
    // in use, which the scroll may already have raised to the top line.
    const long newLast = s.whole(S::lastLineIndex) + linesPerBlock;
    const int newMaximum = static_cast<int>(std::max<long>(scroll.maximum + linesPerBlock, newLast + 1));
    if (!grid().resizeLines(newMaximum + linesPerBlock))
        return false;  // the score is as long as the program allows
    scroll.maximum = newMaximum;
    SetLastLineIndex(static_cast<int>(newLast));
    BuildLineMaps();
    callService(appServices().addBarLines);
    changed();
    return true;
}

}  // namespace

ViewState& viewState()
{
    return processState<ViewState>();
}

ViewServices& viewServices()
{
    return processState<ViewServices>();
}

void SetLineScroll(int value, int maximum)
{
    LineScroll& scroll = viewState().scroll;
    scroll.maximum = std::max(maximum, 0);
    scroll.value = std::clamp(value, 0, scroll.maximum);
    changed();
    // The line count shown is the scroll bar's end.
    callService(viewServices().refreshStatusPanels);
}

bool VScroll1_Change(int value)
{
    ViewState& view = viewState();
    if (view.GridGrowing)
        return false;
    SettingsArray& s = settings();
    callService(viewServices().clearCanvas);
    view.scroll.value = std::clamp(value, 0, view.scroll.maximum);
    s[S::firstVisibleLine] = static_cast<float>(view.scroll.value);
    if (s[S::lastLineIndex] < s[S::firstVisibleLine])
        SetLastLineIndex(view.scroll.value);
    callService(viewServices().refreshLineMarkers);
    RequestRedraw();
    bool grew = growAtEnd();
    callService(viewServices().refreshStatusPanels);
    CalcLineExtents();
    return grew;
}

long ZoomedCanvasWidth(double zoom, long canvasMargin)
{
    return std::lround(zoom * 12090 + 2.0 * std::max(canvasMargin, 0L));
}

long ZoomedCanvasHeight(double zoom)
{
    return std::lround(zoom * 10545 + 1000);
}

bool ApplyZoom(double zoom, long canvasMargin)
{
    if (!ZoomLayout(zoom))
        return false;
    callService(viewServices().resizeCanvas, ZoomedCanvasWidth(zoom, canvasMargin), ZoomedCanvasHeight(zoom));
    callService(viewServices().zoomChanged, zoom);
    RequestRedraw();
    return true;
}

bool ApplyZoomText(const std::string& text, long canvasMargin)
{
    auto zoom = ZoomFromText(text);
    return zoom && ApplyZoom(*zoom, canvasMargin);
}

ScreenZoomKept::ScreenZoomKept() : zoom_(layoutMetrics().ZoomScale) {}

ScreenZoomKept::~ScreenZoomKept()
{
    if (zoom_ == 1)
        return;  // the score came in at 100%: nothing to put back
    try {
        ApplyZoom(zoom_, drawingState().CanvasMargin);
    } catch (const std::exception&) {
        // The zoom command puts it right; a window service failing on the
        // way out of a command must not take the program down.
    }
}

const std::vector<std::string>& zoomListItems()
{
    static const std::vector<std::string> items = {"25%", "50%", "75%", "100%", "125%", "150%",
                                                    "175%", "200%", "225%", "250%", "275%", "300%"};
    return items;
}

std::string NextZoomItem(double zoom, int direction)
{
    const auto& items = zoomListItems();
    // The list item nearest to the zoom, then one step.
    int nearest = 0;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        if (std::fabs(*ZoomFromText(items[i]) - zoom) < std::fabs(*ZoomFromText(items[nearest]) - zoom))
            nearest = i;
    }
    int next = std::clamp(nearest + direction, 0, static_cast<int>(items.size()) - 1);
    return items[static_cast<std::size_t>(next)];
}

std::string SpeedText(int sliderValue)
{
    double speed = sliderValue / 4.0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", std::fabs(speed));
    std::string number = buffer;
    if (number.rfind("0.", 0) == 0)
        number.erase(0, 1);
    return std::string(speed < 0 ? "-" : " ") + number + "倍速";
}

std::optional<std::string> ClampStartLineText(const std::string& text, int lastLineIndex)
{
    // The leading number, as the toolkit's Val reads it (0 when none).
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < lastLineIndex)
        return std::nullopt;
    return std::to_string(lastLineIndex - 1);
}

void ShortenScore()
{
    SettingsArray& s = settings();
    LineScroll& scroll = viewState().scroll;
    if (scroll.maximum > linesPerBlock) {
        if (scroll.value > scroll.maximum - 20)
            VScroll1_Change(std::max(scroll.maximum - 20, 0));
        scroll.maximum -= linesPerBlock;
        grid().resizeLines(scroll.maximum + linesPerBlock);
        scroll.value = std::min(scroll.value, scroll.maximum);
    }
    s[S::firstVisibleLine] = static_cast<float>(scroll.value);
    if (s[S::lastLineIndex] + 1 > scroll.maximum)
        SetLastLineIndex(scroll.maximum - 1);
    callService(viewServices().refreshStatusPanels);
    changed();
    // The lines that left the score show empty from now on.
    RequestRedraw();
}

}  // namespace sonorel
