#include "app/canvas_placement.h"

#include <QApplication>
#include <QMessageBox>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "app/main_timer.h"
#include "app/score_canvas.h"
#include "edit/note_entry.h"
#include "edit/place_symbol.h"
#include "model/layout_coordinates.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "render/image_canvas.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

long roundedTwips(double v) { return static_cast<long>(std::lround(v)); }

}  // namespace

void RedrawColumnBand(ScoreCanvas& canvas, int column, int line)
{
    ImageCanvas& target = canvas.drawing();
    const double step = ColumnToX(column + 1, line) - ColumnToX(column, line);
    const double half = std::max(std::fabs(step) / 2, 15.0);
    const double left = ColumnToX(column - 1, line) - half;
    const double right = ColumnToX(column + 2, line) + half;
    // The page items and the guide lines cross the band and the column
    // redraw does not draw them: the picture is drawn whole, and only the
    // band is shown again.
    RedrawScore(0);
    const int x0 = static_cast<int>(std::floor(left / 15)) - 1;
    const int x1 = static_cast<int>(std::ceil(right / 15)) + 1;
    canvas.update(QRect(x0, 0, x1 - x0, target.height()));
}

void LinkCanvasPlacement(ScoreCanvas* canvas)
{
    PlacementHooks& p = placementHooks();
    NoteEntryHooks& n = noteEntryHooks();
    if (!canvas) {
        p = PlacementHooks{};
        n = NoteEntryHooks{};
        return;
    }
    auto band = [canvas](int column, int line) { RedrawColumnBand(*canvas, column, line); };
    p.redrawBand = band;
    n.redrawBand = band;
    p.canvasHeightTwips = [canvas] { return static_cast<double>(canvas->drawing().height()) * 15; };
    p.showMessage = [canvas](const std::string& text) {
        QMessageBox::information(canvas->window(), QApplication::applicationName(), QString::fromStdString(text));
    };
    n.scheduleNoteOff = [](std::uint32_t message, std::int64_t at, std::int64_t length) {
        ScheduleNoteOff(message, at, length);
    };
    n.storedNoteOff = [] { return delayedNoteOff().stored ? delayedNoteOff().message : 0u; };
}

void CanvasLeftReleased(double x, double y)
{
    toolState().LastClickX = roundedTwips(x);
    toolState().LastClickY = roundedTwips(y);
    PlaceSymbolAtClick(settings()[S::chordStack] != 0 ? 1 : 0);
}

}  // namespace sonorel
