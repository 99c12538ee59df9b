/*
 * Connects the score canvas to the mouse gestures, note entry and symbol placement. Qt buttons and
 * modifiers become the gestures' numeric codes, and the canvas's press, move, double-click and
 * drop callbacks forward to them. The placement, note-entry and canvas-mouse hook tables get
 * lambdas that capture the canvas pointer. The file also supplies the band redraw, the preview
 * glyph cut from the glyph cache, and the left-release placement.
 */
#include "app/canvas_placement.h"

#include <QApplication>
#include <QMessageBox>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "app/canvas_mouse.h"
#include "app/main_timer.h"
#include "app/score_canvas.h"
#include "edit/note_entry.h"
#include "edit/place_symbol.h"
#include "model/layout_coordinates.h"
#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "render/glyph_cache.h"
#include "render/image_canvas.h"
#include "render/redraw_pass.h"

namespace sonorel {
namespace {

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
long roundedTwips(double v) { return static_cast<long>(std::lround(v)); }

// Back, forward and any other button map to 0.
int buttonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return CanvasLeft;
    case Qt::RightButton: return CanvasRight;
    case Qt::MiddleButton: return CanvasMiddle;
    default: return 0;
    }
}

// Shift adds 1, Control 2 and Alt 4, so Shift+Alt gives 5; Meta is ignored.
int shiftOf(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

void RedrawColumnBand(ScoreCanvas& canvas, int column, int line)
{
    // The score is drawn into the canvas image first, so the repaint scheduled next shows the new
    // band; the band is clipped to the widget, and an empty intersection repaints nothing.
    RedrawScore(column, line);
    canvas.update(BandRectPixels(column, line) & canvas.rect());
}

QImage CursorPreviewGlyph()
{
    const GlyphCache& cache = glyphCache();
    // The glyph's rect is in logical pixels of pic5; an empty rect or a null sheet yields an empty
    // image.
    const GlyphCacheRect& r = cache.rect(cursorGlyph().code);
    if (cache.pic5.isNull() || r.width <= 0 || r.height <= 0)
        return {};
    const double ratio = cache.pic5.devicePixelRatio();
    // With ratio 2, a rect at left 10 and width 12 copies physical pixels 20 to 43.
    QImage glyph = cache.pic5.copy(QRect(static_cast<int>(std::lround(r.left * ratio)),
                                         static_cast<int>(std::lround(r.top * ratio)),
                                         static_cast<int>(std::lround(r.width * ratio)),
                                         static_cast<int>(std::lround(r.height * ratio))));
    // Setting the ratio back makes that 24-pixel copy draw at 12 logical pixels.
    glyph.setDevicePixelRatio(ratio);
    return glyph;
}

void LinkCanvasPlacement(ScoreCanvas* canvas)
{
    PlacementHooks& p = placementHooks();
    NoteEntryHooks& n = noteEntryHooks();
    CanvasMouseHooks& m = canvasMouseHooks();
    // Without a canvas, every hook these tables hold is cleared so none keeps a stale canvas
    // pointer.
    if (!canvas) {
        p = PlacementHooks{};
        n = NoteEntryHooks{};
        m.beginDrag = nullptr;
        m.showPreview = nullptr;
        m.hidePreview = nullptr;
        m.movePointer = nullptr;
        return;
    }
    canvas->mousePressed = [](Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
        CanvasPress(buttonOf(button), shiftOf(shift), x, y);
    };
    canvas->mouseMoved = [](int buttons, Qt::KeyboardModifiers shift, double x, double y) {
        CanvasMove(buttons, shiftOf(shift), x, y);
    };
    canvas->doubleClicked = [] { CanvasDoubleClick(); };
    canvas->dropped = [](double x, double y) { CanvasDrop(x, y); };
    // Each call fetches the glyph anew, so the drag image follows the current tool.
    m.beginDrag = [canvas](double x, double y) { canvas->startElementDrag(CursorPreviewGlyph(), x, y); };
    m.showPreview = [canvas](int px, int py) { canvas->showPreview(CursorPreviewGlyph(), QPoint(px, py)); };
    m.hidePreview = [canvas] { canvas->hidePreview(); };
    m.movePointer = [canvas](int x, int y) { QCursor::setPos(canvas->mapToGlobal(QPoint(x, y))); };
    p.drawCursorPreview = [canvas] { canvas->hidePreview(); };
    auto band = [canvas](int column, int line) { RedrawColumnBand(*canvas, column, line); };
    p.redrawBand = band;
    n.redrawBand = band;
    // Converts pixels to twips at 15 twips a pixel, so a 400-pixel drawing gives 6000 twips.
    p.canvasHeightTwips = [canvas] { return static_cast<double>(canvas->drawing().height()) * 15; };
    p.showMessage = [canvas](const std::string& text) {
        QMessageBox::information(canvas->window(), QApplication::applicationName(), QString::fromStdString(text));
    };
    n.scheduleNoteOff = [](std::uint32_t message, std::int64_t at, std::int64_t length) {
        ScheduleNoteOff(message, at, length);
    };
    // Reports 0 when the timer holds no delayed note-off.
    n.storedNoteOff = [] { return delayedNoteOff().stored ? delayedNoteOff().message : 0u; };
}

void CanvasLeftReleased(double x, double y)
{
    // The click point is stored in the tool state before placement runs.
    toolState().LastClickX = roundedTwips(x);
    toolState().LastClickY = roundedTwips(y);
    // Passes 1 when the chordStack setting is nonzero, otherwise 0.
    PlaceSymbolAtClick(settings()[S::chordStack] != 0 ? 1 : 0);
}

}  // namespace sonorel
