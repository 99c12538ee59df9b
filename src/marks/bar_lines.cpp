/*
 * Draws one structure-mark cell per DrawBarMark call, in a fixed order. For every mark except the
 * line-start mark, it first sets the line voice's percussion from the section in force, and it
 * draws the bar number after PlaceOf has found the staff's place in its group. The group's span
 * top is recorded at the group's first staff. Only at the group's last shown staff is the span
 * built from that recorded top and the lines and decorations drawn. The colour is chosen after the
 * bar number, is red only for a wrong-length measure under the error check, and is reset to 0
 * afterwards. A settings change that starts at the bar is applied last, after the mark is drawn.
 */
#include "marks/bar_lines.h"

#include "marks/bar_numbers.h"
#include "marks/bar_spans.h"
#include "marks/line_brackets.h"
#include "marks/mark_metrics.h"
#include "marks/repeat_marks_drawing.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/canvas.h"
#include "render/output_primitives.h"
#include "render/qb_colours.h"
#include "render/redraw_services.h"
#include "render/status_panels.h"

namespace sonorel {
namespace {

// QB colour index used for a bar that closes a measure of wrong length.
constexpr long RedColour = 12;

// A bar without a settings change of its own draws the line's voice with
// the percussion flag of the section in force (a score without sections
// keeps its own).
void takeSectionPercussion(const BarMarkCall& m)
{
    ScoreTables& t = tables();
    // The cell's noteMs, read as a whole number, is the key into the section table; a value that
    // is not whole gives -1.
    const long long bar = WholeNumber(grid().get(m.column, m.row, m.line).noteMs).value_or(-1);
    // A bar borrows only when its own section entry exists and is not in use (0), and the section
    // it applies from exists and is in use (1).
    if (!t.sections.contains(bar) || t.sections[bar].inUse() != 0)
        return;
    const long long from = t.sections[bar].appliesFrom();
    if (!t.sections.contains(from) || t.sections[from].inUse() != 1)
        return;
    const int voice = VoiceOf(m.line);
    settings().voicePercussion(voice) = static_cast<float>(t.sections[from].voicePercussion(voice));
}

GroupingMode groupingOf(const BarMarkCall& m)
{
    // The column-marks pass treats each system as one group. The line-start mark, or the header's
    // joined setting, uses normal grouping; otherwise only lines with their own grouping join
    // their bar lines.
    if (m.caller == BarMarkCaller::ColumnMarks)
        return GroupingMode::WholeSystem;
    if (m.type == Sym::LineStartBar || scoreHeader().groupBarLinesJoined == 1)
        return GroupingMode::Normal;
    return GroupingMode::OwnGroupingOnly;
}

void recordSpanTop(const BarMarkCall& m, const SpanPlace& p)
{
    // Only the group's first staff records a top. The later staves of the group find it through
    // FindSpanTop when the span is drawn.
    if (!p.firstOfGroup)
        return;
    const LayoutMetrics& lm = layoutMetrics();
    SpanTop top{LineTopY(19, p.position), p.beganAbove};
    // A group that began above the first shown line starts its line higher. On paper that is 540
    // twips above row 23's top; on screen it is half a line spacing above row 14's top.
    if (p.beganAbove)
        top.y = IsPrinting() ? LineTopY(23, p.position) - 540 : LineTopY(14, p.position) - lm.LineSpacing / 2;
    SetSpanTop(m.caller == BarMarkCaller::ColumnMarks, m.column, p.slot, top);
}

BarSpan spanOf(const BarMarkCall& m, const SpanPlace& p)
{
    const LayoutMetrics& lm = layoutMetrics();
    BarSpan s;
    s.x = ColumnToX(m.column, p.line);
    // The final bar's lines start 30 zoomed twips left of the column's x.
    if (m.type == Sym::FinalBar)
        s.x -= 30 * Zoom();
    // Only cell drawing shifts the line for repeat signs; the column-marks pass never does.
    if (m.caller != BarMarkCaller::ColumnMarks)
        s.x -= RepeatSignShift(m.type, m.column, p.line, p.position);
    s.top = LineTopY(19, p.position);
    s.topSlot = p.slot;
    // The search runs from this slot up to the group's top slot. Without any record, the span
    // starts at row 19 of this staff.
    if (auto found = FindSpanTop(m.caller == BarMarkCaller::ColumnMarks, m.column, p.slot, p.groupTopSlot)) {
        s.topSlot = found->first;
        s.top = found->second.y;
        s.begunAbove = found->second.begunAbove;
    }
    s.bottom = LineTopY(27, p.position);
    // A group going on below the last shown line ends lower. On paper that is row 23 + 240 twips +
    // 0.2 line spacing, rounded; on screen it is half a line spacing below row 27.
    if (p.goesOnBelow) {
        s.bottom = IsPrinting()
                       ? static_cast<long>(roundEven(static_cast<double>(LineTopY(23, p.position)) + 240 +
                                                     0.2 * static_cast<double>(lm.LineSpacing)))
                       : s.bottom + lm.LineSpacing / 2;
    }
    return s;
}

void setMarkColour(long colour)
{
    // The screen colour is set only when a screen canvas exists. The draw colour index is 0 while
    // printing, so paper marks stay black whatever colour was asked for.
    if (Canvas* screen = drawingTargets().Pic0)
        screen->setForeColor(QBColor(colour));
    drawingTargets().DrawColourIndex = IsPrinting() ? 0 : colour;
}

void verticalLine(double x, const BarSpan& s)
{
    OutLine(x, static_cast<double>(s.top), x, static_cast<double>(s.bottom));
}

// The lines of a bar mark; the line-start mark draws its group figure and
// the system line instead.
void drawLines(const BarMarkCall& m, const SpanPlace& p, const BarSpan& s)
{
    const double z = Zoom();
    const int t = m.type;
    // The first line at s.x comes only from cell drawing. The line-start mark draws its group
    // figure there instead of a line.
    if (m.caller != BarMarkCaller::ColumnMarks) {
        if (t == Sym::LineStartBar) {
            DrawGroupFigure(p, s);
        } else {
            SelectPenEntry(t == Sym::RepeatStart || t == Sym::Bar250 ? 2 : 0);
            verticalLine(s.x, s);
        }
    }
    SelectPenEntry(0);
    if (t == Sym::LineStartBar) {
        DrawSystemLine(p, s);
    } else if (t != Sym::BarLine && t != Sym::Segno) {
        SelectPenEntry(t == Sym::RepeatStart || t == Sym::DoubleBar || t == Sym::Bar250 ? 1 : 2);
        verticalLine(s.x + 45 * z, s);
    }
    // A both-way repeat adds a third line, 80 zoomed twips right on paper and 75 on screen.
    if (t == Sym::RepeatBoth) {
        SelectPenEntry(1);
        verticalLine(s.x + (IsPrinting() ? 80 : 75) * z, s);
    }
    SelectPenEntry(0);
}

void drawDecoration(const BarMarkCall& m, const SpanPlace& p, const BarSpan& s)
{
    switch (m.type) {
    case Sym::RepeatStart: case Sym::RepeatEnd: case Sym::RepeatBoth:
        DrawRepeatDots(m.type, p, s);
        break;
    case Sym::Fine: case Sym::DalSegno: case Sym::DaCapo:
        DrawJumpWord(m.type, p, s);
        break;
    case Sym::Segno:
        DrawSegno(s);
        break;
    default:
        break;
    }
}

// A bar that starts a settings change puts it in force and shows the
// change's time signature and instrument name.
void applySettingsChange(const BarMarkCall& m)
{
    const auto& apply = redrawServices().applySettingsMark;
    // A missing service, or a result of 0, means no settings change starts here, so no instrument
    // name is drawn.
    if (!apply || apply(static_cast<int>(m.column), static_cast<int>(m.row), static_cast<int>(m.line), 3) == 0)
        return;
    // The instrument name is drawn 35 rows above the mark's row.
    DrawInstrumentName(m.column, m.row - 35, m.position, m.line);
}

}  // namespace

void DrawBarMark(const BarMarkCall& m)
{
    const bool lineStart = m.type == Sym::LineStartBar;
    if (!lineStart)
        takeSectionPercussion(m);
    const SpanPlace p = PlaceOf(m.position, m.line, groupingOf(m));
    recordSpanTop(m, p);
    if (!lineStart)
        DrawBarNumberOfMark(p, m.column, m.row);
    // The red colour needs both the mark's check flag 1 and the error check mode 1.
    const bool wrongMeasure = m.checkFlag == 1 && settings()[S::errorCheckMode] == 1;
    setMarkColour(wrongMeasure ? RedColour : 0);
    // A line-start mark on an ungrouped line (kind 0) draws nothing. Other marks draw only at the
    // group's last staff, where the whole span is known.
    if (p.lastOfGroup && !(lineStart && p.kind == 0)) {
        const BarSpan s = spanOf(m, p);
        drawLines(m, p, s);
        drawDecoration(m, p, s);
        OutSelectPen(1);
    }
    // The colour is reset to 0 even when nothing was drawn, so later marks do not inherit red.
    setMarkColour(0);
    if (!lineStart)
        applySettingsChange(m);
}

}  // namespace sonorel
