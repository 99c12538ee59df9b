/*
 * Draws what belongs to the page's left edge on each redraw, in a fixed order. On screen, when not
 * showing pure notes, it draws the left rule, the line numbers and dotted guides under non-staff
 * lines, then restores the fore colour. On paper it may set the draw width. Next it asks
 * DrawBarMark for a line-start mark on each shown line that holds more than one staff. Last, while
 * playing, it places the play cursors again or restores a play snapshot.
 */
#include "marks/column_marks.h"

#include <QString>
#include <cstdlib>

#include "marks/bar_lines.h"
#include "marks/dotted_line.h"
#include "marks/mark_metrics.h"
#include "marks/mark_services.h"
#include "model/cell_ops.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/output_primitives.h"
#include "render/qb_colours.h"

namespace sonorel {
namespace {

// QB colour index used for the dotted guides.
constexpr long GuideColour = 10;  // bright green

long firstShown()
{
    return settings().whole(S::firstVisibleLine);
}

void drawLeftRule(Canvas& screen)
{
    const LayoutMetrics& m = layoutMetrics();
    const LayoutValues& v = layoutValues();
    // The rule stands 60 twips left of the first note column's x, shifted with the page. It
    // reaches from the first line's top plus column table entry 0 down to entry 3 plus 480 twips.
    const double x = GetColumnStep() * grid().firstNoteColumn() - 60 + static_cast<double>(v.pageShiftX);
    screen.line(x, static_cast<double>(m.FirstLineTop + v.columnXTable[0]), x,
                static_cast<double>(m.FirstLineTop + v.columnXTable[3] + 480));
}

// Voice and system numbers, or the line number as stacked digits with one voice.
void drawLineNumbers(Canvas& screen)
{
    const SettingsArray& s = settings();
    const int voices = s.voices();
    const double x = static_cast<double>(layoutValues().pageShiftX);
    for (long j = 0; j < CurrentLineCount(); ++j) {
        const long d = firstShown() + j;
        const long line = LineAtPosition(d);
        screen.setCurrentX(x);
        screen.setCurrentY(static_cast<double>(LineTopY(23, d)));
        if (voices > 1) {
            // With several voices, each line shows its voice and system, both counted from 1;
            // voice 2 of system 3 prints "2   3".
            screen.print(FormatPrintedNumber(VoiceOf(line) + 1) + QStringLiteral("   ") +
                         FormatPrintedNumber(static_cast<double>(SystemOf(line) + 1)));
            continue;
        }
        // With one voice, the number is the display position + 1. Each digit is printed with x
        // reset, so the digits stack; numbers of 1000 or more are skipped.
        const long n = d + 1;
        if (n >= 1000)
            continue;
        for (QChar digit : QString::number(n)) {
            screen.setCurrentX(x);
            screen.print(QString(digit));
        }
    }
}

void drawGuides(Canvas& screen)
{
    const ScoreGrid& g = grid();
    const double z = Zoom();
    // Pen width entry 15 is used for the guides, and the previous width is put back afterwards.
    const int width = static_cast<int>(layoutMetrics().PenWidths[15]);
    const int oldWidth = screen.drawWidth();
    screen.setDrawWidth(width);
    for (long j = 0; j < CurrentLineCount(); ++j) {
        const long d = firstShown() + j;
        const long line = LineAtPosition(d);
        // Staff lines, and positions that show no line, get no guide.
        if (line < 0 || IsStaffLine(static_cast<int>(line)))
            continue;
        const double y = static_cast<double>(LineTopY(23, d));
        // Each guide runs from 30 zoomed twips right of the first column to 150 zoomed twips left
        // of the last.
        DrawDottedLine(screen, ColumnToX(g.firstColumn(), line) + 30 * z, y,
                       ColumnToX(g.lastColumn(), line) - 150 * z, y, QBColor(GuideColour));
    }
    screen.setDrawWidth(oldWidth);
}

// Lines shown in the system of `line`.
int shownLinesOfSystem(long line)
{
    const ScoreTables& t = tables();
    const int voices = settings().voices();
    const long top = SystemOf(line) * voices;
    int shown = 0;
    // Only lines that have a record and are not hidden are counted.
    for (long l = top; l < top + voices; ++l)
        if (decltype(ScoreTables::lines)::contains(l) && t.lines[l].hidden == 0)
            ++shown;
    return shown;
}

void drawSystemLines()
{
    const SettingsArray& s = settings();
    const ScoreGrid& g = grid();
    for (long j = 0; j < CurrentLineCount(); ++j) {
        const long d = firstShown() + j;
        const long line = LineAtPosition(d);
        // Only a line with more than one staff gets a line-start mark.
        if (!decltype(ScoreTables::lines)::contains(line) || tables().lines[line].staffCount <= 1)
            continue;
        // On paper a line is skipped when it lies past lastLineIndex. It is also skipped when the
        // empty-bar filter is off and the structure cell before the first column has velocity 2.
        if (IsPrinting() && ((s[S::filterEmptyBarLines] != 1 &&
                              g.get(g.firstColumn() - 1, Row::Structure, line).velocity == 2) ||
                             line > s.whole(S::lastLineIndex)))
            continue;
        // The mark is a column-marks call at column 1, row 35, with check flag 2. It is drawn in
        // line settings mode 1 or when its system shows more than one line.
        if (s[S::lineSettingsMode] == 1 || shownLinesOfSystem(line) > 1)
            DrawBarMark({BarMarkCaller::ColumnMarks, 1, 35, line, d, Sym::LineStartBar, 2});
    }
}

void refreshPlayCursors()
{
    SettingsArray& s = settings();
    if (s[S::isPlaying] != 1)
        return;
    const MarkServices& m = markServices();
    // Without a restart request, the cursors are only placed again.
    if (s[S::playRestartRequest] != 1) {
        if (m.placePlayCursors)
            m.placePlayCursors();
        return;
    }
    // Unless the snapshot count is 1, the slot is toggled around the restore. The restore then
    // reads the other slot, and the setting ends as it was.
    const bool flip = s[S::playSnapshotCount] != 1;
    if (flip)
        s.toggle(S::playSnapshotSlot);
    if (m.restorePlaySnapshot)
        m.restorePlaySnapshot();
    if (flip)
        s.toggle(S::playSnapshotSlot);
}

}  // namespace

void DrawPageColumnMarks()
{
    const SettingsArray& s = settings();
    Canvas* screen = drawingTargets().Pic0;
    if (!IsPrinting() && screen && s[S::pureNotes] == 0) {
        screen->setFontName(DefaultFont());
        screen->setFontSize(SlotSize(FontSlotNo::Slot6));
        // The rule, and guides reaching to first note columns up to 6, go with the extended lines.
        const bool extended = s[S::extendedLines] == 1 && s[S::printingNow] == 0;
        if (extended)
            drawLeftRule(*screen);
        if (s[S::hideLineCount] == 0)
            drawLineNumbers(*screen);
        const long fnc = grid().firstNoteColumn();
        // Guides are drawn only when the first note column lies in -2..6 with extended lines, or
        // in 0..4 otherwise.
        if (fnc >= (extended ? -2 : 0) && fnc <= (extended ? 6 : 4))
            drawGuides(*screen);
        screen->setForeColor(QBColor(0));
    }
    // Arcs and circles on paper are as wide as a screen pixel.
    Canvas* paper = drawingTargets().OutputDevice;
    // This width is set only while printing, when style value 12 is 0.
    if (IsPrinting() && paper && s[S::scoreStyleValues + 12] == 0)
        paper->setDrawWidth(static_cast<int>(roundEven(PrinterScale())));
    drawSystemLines();
    refreshPlayCursors();
}

}  // namespace sonorel
