#include "render/redraw_pass.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <exception>
#include <optional>
#include <vector>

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
    const std::optional<long> top = ShownGridLine(first);
    if (top && *top / s.voices() < 1) {
        guarded([] {
            const RedrawServices& r = redrawServices();
            if (r.applySettingsMark)
                r.applySettingsMark(grid().firstColumn(), Row::Structure, 0, 1);
        });
    }
    for (long d = first; d < first + count; ++d) {
        const std::optional<long> line = ShownGridLine(d);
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
        const std::optional<long> line = ShownGridLine(d);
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

// The block at the start of a line: key, metre and tempo.
void drawLineHeader(long line, long d)
{
    const ScoreGrid& g = grid();
    guarded([&] {
        if (!IsStaffLine(static_cast<int>(line)))
            DrawScoreHeader(d, line);
        else if (settings()[S::filterEmptyBarLines] == 1 ||
                 g.get(g.firstColumn() - 1, Row::Structure, line).velocity != 2)
            DrawTempoMark(d, line);
    });
}

// `content`: false for a line past the score's end, drawn empty.
void drawColumn(long column, long line, long d, bool content)
{
    const ScoreGrid& g = grid();
    if (content && column == g.firstNoteColumn())
        drawLineHeader(line, d);
    if (content && g.get(column, Row::Counter, line).符号类别 != 0) {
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

// How many columns right of the first note column a line's header block may reach.
constexpr long HeaderReachColumns = 8;

// A repeat start or a both-sided repeat stands left of its column as far as
// the notes around it on every line of its system need: an edit this many
// columns from one may move it, on every staff.
constexpr long RepeatSignReach = 6;

bool nearMovingRepeatSign(long column)
{
    const ScoreGrid& g = grid();
    const long from = std::max<long>(g.firstColumn() - 2, column - RepeatSignReach);
    const long to = std::min<long>(g.lastColumn() - 1, column + RepeatSignReach);
    const long first = settings().whole(S::firstVisibleLine);
    for (long d = first; d < first + CurrentLineCount(); ++d) {
        const std::optional<long> line = ShownGridLine(d);
        if (!line)
            continue;
        for (long c = from; c <= to; ++c) {
            const int type = g.get(c, Row::Structure, *line).符号类别;
            if (type == Sym::RepeatStart || type == Sym::RepeatBoth)
                return true;
        }
    }
    return false;
}

// Cells whose drawing reaches other columns or carries state to later
// columns of the pass (curves, spans, line tools, octave lines, grace
// notes, key and clef changes, repeat and jump marks). Free text reaches
// only rightwards and carries nothing: the band redraw draws it alone.
bool carriesAcross(int type, long column)
{
    switch (type) {
    case Sym::TupletStart: case Sym::TupletEnd: case Sym::SlurStart: case Sym::SlurEnd:
    case Sym::TieStart: case Sym::TieEnd: case Sym::VoltaStart: case Sym::VoltaEnd:
    case Sym::Hairpin1Start: case Sym::Hairpin1End: case Sym::Hairpin2Start: case Sym::Hairpin2End:
    case Sym::GraceAfter: case Sym::GraceBefore: case Sym::OctaveLineDown: case 128:
    case Sym::OctaveLineUp: case 1016: case 1017:
        return true;
    case Sym::Key: case Sym::ClefTreble: case Sym::ClefBass: case Sym::ClefAlto:
        return column > grid().firstNoteColumn();
    default:
        return (type >= Sym::LegacyCurve70 && type <= 80) || (type >= Sym::RepeatStart && type <= Sym::FinalBar &&
                                                              type != Sym::DoubleBar);
    }
}

// Whether a note of the column continues a beam group from the left (2, 3)
// or opens one to the right (1, 2).
bool beamJoins(long column, long line, bool fromLeft)
{
    const ScoreGrid& g = grid();
    if (g.get(column, Row::Counter, line).符号类别 == 0)
        return false;
    for (long row = Row::ElementFirst; row <= Row::ElementLast; ++row) {
        const ScoreCell& cell = g.get(column, row, line);
        if (cell.符号类别 != Sym::JianpuNote && cell.符号类别 != Sym::StaffNote)
            continue;
        const int mark = cell.共组合标;
        if (fromLeft ? (mark == 2 || mark == 3) : (mark == 1 || mark == 2))
            return true;
    }
    return false;
}

// The columns of a line a band redraw around column c visits: the band with
// two filled columns to spare on each side, widened to whole beam groups;
// the whole line when something on it reaches across columns, and on a
// staff line.
void bandColumns(long line, long spanFrom, long spanTo, long& from, long& to)
{
    const ScoreGrid& g = grid();
    const long lo = from, hi = to;
    // A staff line's chords, stems and beams are engraved from the groups
    // of the whole line.
    if (IsStaffLine(static_cast<int>(line)))
        return;
    // The cells of one row lie side by side in the grid: the line is scanned
    // row by row, over the columns whose fill counter is set.
    const ScoreCell* counters = g.find(lo, Row::Counter, line);
    if (!counters || !g.contains(hi, Row::Structure, line))
        return;
    std::array<bool, 512> filledColumn{};
    if (hi - lo + 1 > static_cast<long>(filledColumn.size()))
        return;
    for (long column = lo; column <= hi; ++column)
        filledColumn[static_cast<std::size_t>(column - lo)] = counters[column - lo].符号类别 != 0;
    for (long row = Row::ElementFirst; row <= Row::Structure; ++row) {
        const ScoreCell* cells = g.find(lo, row, line);
        for (long column = lo; column <= hi; ++column) {
            if (!filledColumn[static_cast<std::size_t>(column - lo)])
                continue;
            const ScoreCell& cell = cells[column - lo];
            const int type = cell.符号类别;
            if (type == Sym::Empty)
                continue;
            if (type == Sym::JianpuNote || type == Sym::StaffNote) {
                // Curve heads, tuplet marks and notes drawn on another line.
                if (cell.curveFlags != 0 || cell.crossStaff != 0 || !cell.文本串.empty())
                    return;
            } else if (carriesAcross(type, column)) {
                return;
            }
        }
    }
    from = std::max(lo, spanFrom);
    to = std::min(hi, spanTo);
    // The two filled columns before and after the band with the empty ones
    // between: a note's duration dashes and glyphs reach over empty columns.
    auto filled = [&](long column) { return g.get(column, Row::Counter, line).符号类别 != 0; };
    for (int met = 0; from > lo && met < 2;)
        met += filled(--from) ? 1 : 0;
    for (int met = 0; to < hi && met < 2;)
        met += filled(++to) ? 1 : 0;
    // Each side widened again to a whole beam group.
    while (from > lo && beamJoins(from, line, true))
        --from;
    while (to < hi && beamJoins(to, line, false))
        ++to;
}

// One shown line: its lyrics and labels, then its columns left to right.
void drawLine(long d, long line, long onlyColumn, long bandColumn = 0, long spanFrom = 0, long spanTo = 0)
{
    const ScoreGrid& g = grid();
    long from = g.firstColumn() - 2, to = g.lastColumn() - 1;
    if (onlyColumn != 0) {
        from = std::max(from, onlyColumn - 1);
        to = std::min(to, onlyColumn + 2);
    } else if (bandColumn != 0) {
        bandColumns(line, spanFrom, spanTo, from, to);
        if (from > g.firstColumn() - 2 || to < g.lastColumn() - 1)
            onlyColumn = bandColumn;
    }
    // A line past the score's end is drawn as an empty line: what it still
    // holds (a line the score was shortened by keeps its cells until the
    // score grows again) is neither saved, printed nor played.
    const bool content = line <= settings().whole(S::lastLineIndex);
    if (content && settings()[S::processLyrics] == 0) {
        // A partial redraw does not clear the canvas: only the syllables of
        // the redrawn columns are drawn again.
        if (onlyColumn != 0)
            guarded([&] { DrawLyricVerses(line, d, static_cast<double>(from), to + 0.5); });
        else
            guarded([&] { DrawLyricVerses(line, d); });
    }
    if (content)
        guarded([&] { DrawLineLabels(line, d); });
    markLineStart(line);
    if (IsStaffLine(static_cast<int>(line)))
        guarded([&] { DrawStaffLineFrame(line, d, from, to, onlyColumn != 0); });
    // The header block lies at the line start: a band far to its right does not reach it.
    if (content && from > g.firstNoteColumn() && onlyColumn == bandColumn && bandColumn != 0 &&
        bandColumn - 1 <= g.firstNoteColumn() + HeaderReachColumns)
        drawLineHeader(line, d);
    if (content && onlyColumn == bandColumn && bandColumn != 0) {
        // Free text left of the visited columns may run on into the band.
        for (long column = g.firstColumn() - 2; column < from; ++column) {
            if (g.get(column, Row::Counter, line).符号类别 == 0)
                continue;
            for (long row = Row::ElementFirst; row <= Row::ElementLast; ++row)
                if (g.get(column, row, line).符号类别 == Sym::Text)
                    guarded([&] { DrawCell(CellPlace{ColumnX(column, line, d), RowY(row, d), d, column, row, line}); });
        }
    }
    for (long column = from; column <= to; ++column)
        drawColumn(column, line, d, content);
}

// Clears the pass's running flag however the pass ends.
struct PassGuard {
    PassGuard() { redrawState().passRunning = true; }
    ~PassGuard()
    {
        EndPassGeometry();
        redrawState().passRunning = false;
        redrawState().bandPass = false;
    }
};

// Widens l .. r on a line to the bar around it, from the bar line before
// it to the bar line after it (the line's ends where there is none): the
// duration check after a note regroups the beats of its bar, so the beams
// and underlines of every note of the bar may change.
void widenToBar(long line, long lo, long hi, long& l, long& r)
{
    const ScoreGrid& g = grid();
    auto barLine = [&](long column) { return IsStructureMark(g.get(column, Row::Structure, line).符号类别) != 0; };
    while (l > lo && !barLine(l))
        --l;
    while (r < hi && !barLine(r))
        ++r;
}

// How far right of a note its last extension dash may stand, in twips: the
// three dashes of a whole note; negative when the dash spacing puts them
// left of the note.
double dashReach()
{
    return 3 * (settings()[S::dashSpacing] + 2.0) * static_cast<double>(roundEven(GetColumnStep()));
}

// Widens l .. r on a line as far as the extension dashes of a note in the
// edited columns c - 1 .. c + 2 may reach, the three of a whole note: what
// such a note draws now, and what it drew before the edit (a whole note
// typed over with a quarter leaves three dashes to clear).
void widenToDashes(long column, long line, long lo, long hi, long& l, long& r)
{
    const double reach = dashReach();
    if (reach > 0) {
        const double x = ColumnToX(std::min(hi, column + 2), line) + reach;
        while (r < hi && ColumnToX(r, line) < x)
            ++r;
        r = std::min(hi, r + 1);
    } else if (reach < 0) {
        const double x = ColumnToX(std::max(lo, column - 1), line) + reach;
        while (l > lo && ColumnToX(l, line) > x)
            --l;
        l = std::max(lo, l - 1);
    }
}

// The columns of the band around column c: c - 1 .. c + 2, widened on
// every shown line to the bar around it and the reach of a note's dashes
// (widenToBar, widenToDashes), then to the beam groups reaching into it (a
// note added to a group may change its stems and beams), and to a staff
// tempo mark's columns when it reaches them.
void bandSpan(long column, long& a, long& b)
{
    const ScoreGrid& g = grid();
    const long lo = g.firstColumn() - 2, hi = g.lastColumn() - 1;
    a = std::max(lo, column - 1);
    b = std::min(hi, column + 2);
    const long first = settings().whole(S::firstVisibleLine);
    const long count = CurrentLineCount();
    // A staff line's tempo mark stands over its first columns, lifted clear
    // of the notes under it: a band among those columns takes in the whole
    // mark, which a note there may move.
    const long headerEnd = g.firstNoteColumn() + HeaderReachColumns;
    if (a <= headerEnd) {
        for (long d = first; d < first + count; ++d) {
            const std::optional<long> line = ShownGridLine(d);
            if (line && IsStaffLine(static_cast<int>(*line)) && DrawsTheTempoMark(d)) {
                a = std::min(a, static_cast<long>(g.firstNoteColumn()) - 1);
                b = std::max(b, std::min(hi, headerEnd));
                break;
            }
        }
    }
    for (long d = first; d < first + count; ++d) {
        const std::optional<long> line = ShownGridLine(d);
        if (!line)
            continue;
        long l = std::max(lo, column - 1), r = std::min(hi, column + 2);
        widenToBar(*line, lo, hi, l, r);
        widenToDashes(column, *line, lo, hi, l, r);
        while (l > lo && beamJoins(l, *line, true))
            --l;
        while (r < hi && beamJoins(r, *line, false))
            ++r;
        a = std::min(a, l);
        b = std::max(b, r);
    }
}

}  // namespace

namespace {

// The shown display positions, top to bottom.
std::vector<long> shownPositions()
{
    std::vector<long> out;
    const long first = settings().whole(S::firstVisibleLine);
    const long count = CurrentLineCount();
    for (long d = first; d < first + count; ++d)
        if (ShownGridLine(d))
            out.push_back(d);
    return out;
}

// A line-limited band redraw: the band's top and bottom in pixels, and which
// shown lines it visits (by index into the shown positions, top to bottom).
struct LineBand {
    int top = 0, bottom = 0;    // pixels, bottom exclusive
    std::vector<bool> visited;  // per shown position
};

constexpr double LineTopRow = -3, LineBottomRow = 44;

// The pixel row of twips y.
int pixelRow(double twips)
{
    return static_cast<int>(std::floor(twips / 15));
}

// The band of grid line `line`, when it is shown at exactly one display
// position (otherwise the edit shows in several places: nothing).
std::optional<LineBand> lineBandRect(const std::vector<long>& shown, long line, std::size_t& at)
{
    std::optional<std::size_t> found;
    for (std::size_t j = 0; j < shown.size(); ++j) {
        if (ShownGridLine(shown[j]) != line)
            continue;
        if (found)
            return std::nullopt;
        found = j;
    }
    if (!found)
        return std::nullopt;
    const std::size_t i = at = *found;
    LineBand band;
    // The area from the line's first row down to the next shown line's first
    // row, and at least four rows below the line's last row (duration lines
    // and octave dots of a note reach there); the first line's reaches the
    // picture's top, the last line's its foot.
    band.top = i == 0 ? 0 : pixelRow(static_cast<double>(LineTopY(LineTopRow, shown[i]))) - 2;
    const double below =
        static_cast<double>(std::max(i + 1 == shown.size() ? 0L : LineTopY(LineTopRow, shown[i + 1]),
                                     LineTopY(LineBottomRow + 4, shown[i])));
    band.bottom = i + 1 == shown.size() ? 1 << 20 : static_cast<int>(std::ceil(below / 15)) + 2;
    band.top = std::max(0, band.top);
    band.bottom = std::max(band.top + 1, band.bottom);
    return band;
}

// Whether a band redraw visits the whole line rather than a few columns:
// then something on it carries the pass's state on to the lines below
// (curves, spans, key, clef and repeat marks, a staff line's engraving).
bool visitedWhole(long line, long spanFrom, long spanTo)
{
    const ScoreGrid& g = grid();
    const long lo = g.firstColumn() - 2, hi = g.lastColumn() - 1;
    long from = lo, to = hi;
    bandColumns(line, spanFrom, spanTo, from, to);
    return from == lo && to == hi;
}

// The lines whose drawing can reach the band of grid line `line`: the shown
// lines of its system, the line above it and the whole system below (notes,
// arcs and lyrics reach into the lines next to them, a system's bar lines
// reach up over the gap above it); above them every line that carries the
// pass's state on to them; and when the band takes in the score's top, the
// lines that draw the header items standing there (metre, key, tempo).
// Lines further away draw nothing into the band and are left out.
std::optional<LineBand> lineBand(const std::vector<long>& shown, long line, long spanFrom, long spanTo)
{
    std::size_t i = 0;
    std::optional<LineBand> band = lineBandRect(shown, line, i);
    if (!band)
        return std::nullopt;
    const std::size_t n = shown.size();
    band->visited.assign(n, false);
    const long voices = std::max(1L, static_cast<long>(settings().voices()));
    // The shown lines of the line's system, one more above, and the whole
    // system below (its bar lines reach up over the gap between the systems).
    std::size_t from = i, to = i;
    for (std::size_t j = 0; j < n; ++j) {
        const std::optional<long> l = ShownGridLine(shown[j]);
        if (l && *l / voices == line / voices) {
            from = std::min(from, j);
            to = std::max(to, j);
        }
    }
    from = from == 0 ? 0 : from - 1;
    if (to + 1 < n) {
        const std::optional<long> below = ShownGridLine(shown[++to]);
        while (below && to + 1 < n) {
            const std::optional<long> l = ShownGridLine(shown[to + 1]);
            if (!l || *l / voices != *below / voices)
                break;
            ++to;
        }
    }
    for (std::size_t j = from; j <= to; ++j)
        band->visited[j] = true;
    for (std::size_t j = 0; j < from; ++j)
        if (const std::optional<long> l = ShownGridLine(shown[j]))
            band->visited[j] = visitedWhole(*l, spanFrom, spanTo);
    // The header items above the first line.
    const bool topShown = settings()[S::firstVisibleLine] == 0;
    if (topShown && band->top <= pixelRow(static_cast<double>(LineTopY(LineBottomRow + 4, shown[0])))) {
        for (std::size_t j = 0; j < n; ++j) {
            const std::optional<long> l = ShownGridLine(shown[j]);
            if (l && (*l / voices == 0 || DrawsTheTempoMark(shown[j])))
                band->visited[j] = true;
        }
    }
    return band;
}

}  // namespace

QRect BandRectPixels(long column, long line)
{
    const QRect whole = BandRectPixels(column);
    std::size_t at = 0;
    const std::optional<LineBand> band = lineBandRect(shownPositions(), line, at);
    if (!band || whole.isEmpty())
        return whole;
    return QRect(whole.x(), band->top, whole.width(), band->bottom - band->top);
}

QRect BandRectPixels(long column)
{
    long a = 0, b = 0;
    bandSpan(column, a, b);
    const long first = settings().whole(S::firstVisibleLine);
    const long count = CurrentLineCount();
    double left = 0, right = 0;
    bool any = false;
    for (long d = first; d < first + count; ++d) {
        const std::optional<long> line = ShownGridLine(d);
        if (!line)
            continue;
        const double step = std::fabs(ColumnToX(column + 1, *line) - ColumnToX(column, *line));
        const double half = std::max(step / 2, 15.0);
        // Dashes may reach past the line's last column, or before its first.
        const double reach = dashReach();
        const double l = std::min(ColumnToX(a, *line), ColumnToX(column - 1, *line) + std::min(reach, 0.0)) - half;
        const double r = std::max(ColumnToX(b, *line), ColumnToX(column + 2, *line) + std::max(reach, 0.0)) + half;
        left = any ? std::min(left, l) : l;
        right = any ? std::max(right, r) : r;
        any = true;
    }
    if (!any)
        return {};
    const int x0 = static_cast<int>(std::floor(left / 15)) - 2;
    const int x1 = static_cast<int>(std::ceil(right / 15)) + 2;
    const int height = 1 << 20;  // every row of the picture
    return QRect(x0, 0, std::max(1, x1 - x0), height);
}

void RedrawScore(long onlyColumn)
{
    RedrawScore(onlyColumn, -1);
}

void RedrawScore(long onlyColumn, long onlyLine)
{
    RedrawState& rs = redrawState();
    if (rs.passRunning)
        return;
    const PassGuard running;
    rs.failureMet = false;
    guarded([] { callService(redrawServices().takeFocus); });

    refreshDerivedState();
    if (onlyColumn != 0 && nearMovingRepeatSign(onlyColumn))
        onlyColumn = 0;
    const long savedGlyph = cursorGlyph().code;
    resetFonts();

    Canvas* screen = drawingTargets().Pic0;
    std::optional<BandClip> band;
    std::vector<long> shown;
    std::optional<LineBand> lines;
    long bandColumn = 0, spanFrom = 0, spanTo = 0;
    if (onlyColumn != 0 && screen && screen->clips() && !printing()) {
        // Everything that reaches the band is drawn, limited to the band.
        bandColumn = onlyColumn;
        bandSpan(bandColumn, spanFrom, spanTo);
        if (onlyLine >= 0) {
            shown = shownPositions();
            lines = lineBand(shown, onlyLine, spanFrom, spanTo);
        }
        QRect rect = BandRectPixels(onlyColumn);
        if (lines && !rect.isEmpty())
            rect = QRect(rect.x(), lines->top, rect.width(), lines->bottom - lines->top);
        band.emplace(screen, rect);
        rs.bandPass = true;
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

    if (lines) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (const std::optional<long> line = ShownGridLine(shown[i]); line && lines->visited[i])
                drawLine(shown[i], *line, onlyColumn, bandColumn, spanFrom, spanTo);
    } else {
        for (long d = first; d < first + count; ++d) {
            if (const std::optional<long> line = ShownGridLine(d))
                drawLine(d, *line, onlyColumn, bandColumn, spanFrom, spanTo);
        }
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

std::optional<long> ShownGridLine(long d)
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

namespace {

bool opensTheScore(long d)
{
    const std::optional<long> line = ShownGridLine(d);
    if (!line || IsStaffLine(static_cast<int>(*line)))
        return false;
    return d == 0 || IsFirstSystemNumberedLine(static_cast<int>(d));
}

}  // namespace

bool DrawsTheScoreOpening(long d)
{
    if (!opensTheScore(d))
        return false;
    for (long p = 0; p < d; ++p)
        if (opensTheScore(p))
            return false;
    return true;
}

}  // namespace sonorel
