#include "render/redraw_pass.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <exception>
#include <optional>

#include "marks/mark_drawing.h"
#include "marks/mark_pass.h"
#include "marks/open_curves.h"
#include "marks/pending_spans.h"
#include "marks/score_header_drawing.h"
#include "model/cell_ops.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/palette_glyphs.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "render/canvas.h"
#include "render/cell_drawing.h"
#include "render/drawing_services.h"
#include "render/lyric_verses.h"
#include "render/output_primitives.h"
#include "render/pass_geometry.h"
#include "render/qb_colours.h"
#include "render/redraw_services.h"
#include "render/redraw_state.h"
#include "render/status_panels.h"

namespace sonorel {
namespace {

// Runs one drawing step; a failure is noted and the pass goes on.
template <class F>
void guarded(F&& step)
{
    try {
        step();
    } catch (const std::exception&) {
        NoteDrawingFailure();
    }
}

bool printing()
{
    return drawingState().Printing == 1;
}

// The grid line shown at display position d, or nothing when no line of the
// grid is shown there.
std::optional<long> shownLine(long d)
{
    const ScoreTables& t = tables();
    if (!decltype(t.lineMap)::contains(d))
        return std::nullopt;
    const long line = t.lineMap[d];
    const ScoreGrid& g = grid();
    if (!g.contains(g.firstColumn(), Row::Counter, line))
        return std::nullopt;
    return line;
}

// The derived values and tables the drawing reads, refreshed before anything is drawn.
void refreshDerivedState()
{
    RedrawState& rs = redrawState();
    SettingsArray& s = settings();
    guarded(RecalcDigitMetrics);
    ClearPendingCurves();
    rs.ColumnStepTwips = static_cast<long>(roundEven(GetColumnStep()));
    rs.RowStepTwips = static_cast<long>(roundEven(GetRowStep()));
    drawingState().ScoreKind = ScoreNotationKind();
    guarded(ClearRepeatTables);
    ClearOpenCurves();
    ResetStaffDrawing();
    guarded([] { callService(startupServices().buildLineMaps); });
    if (s[S::lyricBoxesActive] == 1 || s[S::lineSettingsMode] == 1)
        guarded([] { callService(redrawServices().placeLineTextBoxes); });
    s[S::measureCounter] = 0;
    guarded([] { callService(redrawServices().numberMeasures); });
    s[S::pageRepainted] = 1;
}

// No bold or italic left over from an earlier pass.
void resetFonts()
{
    if (printing()) {
        OutSetFontItalic(false);
        OutSetFontBold(false);
    }
    if (Canvas* c = drawingTargets().Pic0) {
        c->setFontItalic(false);
        c->setFontBold(false);
    }
}

// Instrument names and metre of the first system's shown lines, with
// the settings of the score's start in force.
void drawFirstSystemNames(long first, long count)
{
    const SettingsArray& s = settings();
    const double voices = s.voices();
    const bool shown = s[S::settingsMarkMode] == 0 || (s[S::settingsMarkMode] == 1 && first / voices > 1);
    if (!shown)
        return;
    const std::optional<long> top = shownLine(first);
    if (top && *top / s.voices() < 1) {
        guarded([] {
            const RedrawServices& r = redrawServices();
            if (r.applySettingsMark)
                r.applySettingsMark(grid().firstColumn(), Row::Structure, 0, 1);
        });
    }
    for (long d = first; d < first + count; ++d) {
        const std::optional<long> line = shownLine(d);
        if (line && *line / s.voices() < 1)
            guarded([&] { DrawInstrumentName(grid().firstColumn(), 17, d, *line); });
    }
}

// A blue box under each selected column (row 47 marked 1).
void drawSelectionBoxes(long first, long count)
{
    Canvas* c = drawingTargets().Pic0;
    if (settings()[S::copyMarksShown] != 1 || !c)
        return;
    const ScoreGrid& g = grid();
    c->setForeColor(QBColor(9));
    drawingTargets().DrawColourIndex = 9;
    const double width = scoreHeader().columnStep;
    for (long d = first; d < first + count; ++d) {
        const std::optional<long> line = shownLine(d);
        if (!line)
            continue;
        for (long column = g.firstColumn(); column < g.lastColumn(); ++column) {
            if (g.get(column, Row::Selection, *line).符号类别 != 1)
                continue;
            const double x = ColumnToX(column, *line);
            c->box(x, static_cast<double>(LineTopY(11, d)), x + width, static_cast<double>(LineTopY(44, d)),
                   QBColor(9), true);
        }
    }
    c->setForeColor(QBColor(0));
    drawingTargets().DrawColourIndex = 0;
}

// The line-start bar of every drawn line, and a fill counter that makes the
// pass visit its column. The counter only has to stay non-zero.
void markLineStart(long line)
{
    ScoreGrid& g = grid();
    const long c = g.firstColumn() - 1;
    g.at(c, Row::Structure, line).符号类别 = Sym::LineStartBar;
    std::int16_t& counter = g.at(c, Row::Counter, line).符号类别;
    counter = std::max<std::int16_t>(counter, 1);
}

void drawColumn(long column, long line, long d)
{
    const ScoreGrid& g = grid();
    if (column == g.firstNoteColumn()) {
        guarded([&] {
            if (!IsStaffLine(static_cast<int>(line)))
                DrawScoreHeader(d, line);
            else if (settings()[S::filterEmptyBarLines] == 1 ||
                     g.get(g.firstColumn() - 1, Row::Structure, line).velocity != 2)
                DrawTempoMark(d, line);
        });
    }
    if (g.get(column, Row::Counter, line).符号类别 != 0) {
        // The rows of one column lie a row's width apart in the grid.
        const ScoreCell* top = g.find(column, Row::ElementFirst, line);
        const std::ptrdiff_t stride = g.find(column, Row::ElementFirst + 1, line) - top;
        for (long row = Row::ElementFirst; row <= Row::Structure; ++row) {
            if (top[(row - Row::ElementFirst) * stride].符号类别 == Sym::Empty)
                continue;
            guarded([&] { DrawCell(CellPlace{ColumnX(column, line, d), RowY(row, d), d, column, row, line}); });
        }
    }
    guarded([&] {
        ResetPendingMarksAtLineEdge(column, Row::Counter, line, d);
        CloseOpenCurves(column, Row::Counter, line, d);
    });
}

// Limits the screen canvas to the band for the time of a band redraw.
struct BandClip {
    Canvas* canvas = nullptr;
    explicit BandClip(Canvas* c, const QRect& band) : canvas(c)
    {
        canvas->setClip(band);
        canvas->clearRect(band);
    }
    ~BandClip() { canvas->setClip(std::nullopt); }
};

// One shown line: its lyrics and labels, then its columns left to right.
void drawLine(long d, long line, long onlyColumn)
{
    const ScoreGrid& g = grid();
    long from = g.firstColumn() - 2, to = g.lastColumn() - 1;
    if (onlyColumn != 0) {
        from = std::max(from, onlyColumn - 1);
        to = std::min(to, onlyColumn + 2);
    }
    if (settings()[S::processLyrics] == 0) {
        // A partial redraw does not clear the canvas: only the syllables of
        // the redrawn columns are drawn again.
        if (onlyColumn != 0)
            guarded([&] { DrawLyricVerses(line, d, static_cast<double>(from), to + 0.5); });
        else
            guarded([&] { DrawLyricVerses(line, d); });
    }
    guarded([&] { DrawLineLabels(line, d); });
    markLineStart(line);
    if (IsStaffLine(static_cast<int>(line)))
        guarded([&] { DrawStaffLineFrame(line, d, from, to, onlyColumn != 0); });
    for (long column = from; column <= to; ++column)
        drawColumn(column, line, d);
}

// Clears the pass's running flag however the pass ends.
struct PassGuard {
    PassGuard() { redrawState().passRunning = true; }
    ~PassGuard()
    {
        EndPassGeometry();
        redrawState().passRunning = false;
    }
};

}  // namespace

QRect BandRectPixels(long column)
{
    const long first = settings().whole(S::firstVisibleLine);
    const long count = CurrentLineCount();
    double left = 0, right = 0;
    bool any = false;
    for (long d = first; d < first + count; ++d) {
        const std::optional<long> line = shownLine(d);
        if (!line)
            continue;
        const double step = std::fabs(ColumnToX(column + 1, *line) - ColumnToX(column, *line));
        const double half = std::max(step / 2, 15.0);
        const double l = ColumnToX(column - 1, *line) - half, r = ColumnToX(column + 2, *line) + half;
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, r) : r;
        any = true;
    }
    if (!any)
        return {};
    const int x0 = static_cast<int>(std::floor(left / 15)) - 1;
    const int x1 = static_cast<int>(std::ceil(right / 15)) + 1;
    const int height = 1 << 20;  // every row of the picture
    return QRect(x0, 0, std::max(1, x1 - x0), height);
}

void RedrawScore(long onlyColumn)
{
    RedrawState& rs = redrawState();
    if (rs.passRunning)
        return;
    const PassGuard running;
    rs.failureMet = false;
    guarded([] { callService(redrawServices().takeFocus); });

    refreshDerivedState();
    const long savedGlyph = cursorGlyph().code;
    resetFonts();

    Canvas* screen = drawingTargets().Pic0;
    std::optional<BandClip> band;
    if (onlyColumn != 0 && screen && screen->clips() && !printing()) {
        // Everything is drawn, limited to the band.
        band.emplace(screen, BandRectPixels(onlyColumn));
        onlyColumn = 0;
    }
    const bool whole = onlyColumn == 0;
    if (whole && !band) {
        if (screen)
            screen->clear();
    }
    const long first = settings().whole(S::firstVisibleLine);
    const long count = CurrentLineCount();
    BeginPassGeometry(first, count);

    drawFirstSystemNames(first, count);
    if (settings()[S::printingNow] == 0)
        guarded(DrawTitleBlock);
    guarded([&] { drawSelectionBoxes(first, count); });
    if (whole)
        guarded([&] { DrawColumnMarks(first); });

    for (long d = first; d < first + count; ++d) {
        if (const std::optional<long> line = shownLine(d))
            drawLine(d, *line, onlyColumn);
    }

    cursorGlyph().code = savedGlyph;
    // The score's own header values come back before anything shows or saves them.
    guarded(EndMarkPass);
    guarded(RefreshStatusPanels);
    if (rs.failureMet) {
        const DrawingServices& services = drawingServices();
        if (services.showMessage)
            services.showMessage(QStringLiteral("文本错误"));
    }
}

}  // namespace sonorel
