#include "edit/bar_line_setup.h"

#include <algorithm>

#include "edit/bar_room.h"
#include "model/modified_mark.h"
#include "model/option_defaults.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/undo_rings.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

struct BarLineState {
    int period = 18;
};

// The last line the loops over lines 0 .. lastLineIndex may visit.
int lastLineInGrid()
{
    const long long last = settings().whole(S::lastLineIndex);
    return static_cast<int>(std::min<long long>(last, grid().upperLine()));
}

// FirstNoteColumn, kept within the grid.
int firstScannedColumn(const ScoreGrid& g)
{
    return std::max(g.firstNoteColumn(), g.lowColumn());
}

// True when a cell of rows -3 .. 45 of the line's note columns is filled.
bool lineHoldsAnything(const ScoreGrid& g, int line)
{
    const int first = firstScannedColumn(g), last = g.lastColumn() - 1;
    if (first > last)
        return false;
    for (int r = Row::ElementFirst; r <= Row::Structure; ++r) {
        // The cells of one row of a line lie side by side, column after column.
        const ScoreCell* cell = g.find(first, r, line);
        if (!cell)
            return false;
        for (const ScoreCell* end = cell + (last - first + 1); cell != end; ++cell)
            if (cell->符号类别 != 0)
                return true;
    }
    return false;
}

bool onPeriod(int column, int firstColumn, int period)
{
    const int offset = period == 14 ? column - firstColumn + 2 : column - firstColumn;
    return offset % period == 0;
}

// True when every bar the period closes with a bar line has room for the
// metre; the first bar's notes start where entry starts a line.
bool periodHoldsMetre(const ScoreGrid& g, int period, double metre)
{
    int barStart = g.firstNoteColumn() + 1;
    for (int c = firstScannedColumn(g); c <= g.lastColumn() - 1; ++c) {
        if (!onPeriod(c, g.firstColumn(), period))
            continue;
        if (!BarHoldsMetre(c - barStart, metre))
            return false;
        barStart = c + 1;
    }
    return true;
}

}  // namespace

int& BarPeriod()
{
    return processState<BarLineState>().period;
}

int BarPeriodFor(long long barsPerLine)
{
    if (barsPerLine == 0)
        return 18;
    if (barsPerLine == 1)
        return 14;
    return 9;
}

long long BarsPerLineForMetre()
{
    const long long setting = settings().whole(S::barsPerLine);
    const double metre = MetreLength();
    if (metre <= 0)
        return setting;
    for (long long choice : {2, 1, 0})  // six, four, three bars per line
        if (periodHoldsMetre(grid(), BarPeriodFor(choice), metre))
            return choice;
    // Until a spacing is picked barsPerLine holds what the score made before
    // set for its own metre: a metre none suits takes the default instead.
    return programOptions().barSpacingPicked ? setting : DefaultBarsPerLine;
}

void AddBarLines()
{
    AddBarLinesFrom(0);
}

void AddBarLinesFrom(long long firstLine)
{
    SettingsArray& s = settings();
    if (!programOptions().barSpacingPicked)
        s[S::barsPerLine] = static_cast<float>(BarsPerLineForMetre());
    const long long barsPerLine = s.whole(S::barsPerLine);
    if (barsPerLine == -1)
        return;
    ScoreGrid& g = grid();
    // voices() is the voice count kept within 1 .. 16: a score set to 0
    // voices is laid out as one voice per system.
    const int voices = s.voices();
    const long long lastLine = s.whole(S::lastLineIndex);
    if (lastLine < 0)
        return;
    for (long long system = std::max(firstLine, 0LL) / voices; system <= lastLine / voices; ++system) {
        BarPeriod() = BarPeriodFor(barsPerLine);
        const int period = BarPeriod();
        for (int v = 0; v < voices; ++v) {
            const long long line = system * voices + v;
            if (!g.contains(g.firstColumn(), Row::Counter, line) || lineHoldsAnything(g, static_cast<int>(line)))
                break;
            for (int c = firstScannedColumn(g); c <= g.lastColumn() - 1; ++c) {
                if (!onPeriod(c, g.firstColumn(), period))
                    continue;
                g.at(c, Row::Structure, line).符号类别 = Sym::BarLine;
                g.at(c, Row::Counter, line).符号类别 = 1;
            }
        }
    }
}

void ClearBarLinesAndUndo()
{
    SettingsArray& s = settings();
    s[S::selectedVoice] = 0;
    CreateUndoPool();
    ScoreGrid& g = grid();
    const int lastLine = lastLineInGrid();
    for (int line = 0; line <= lastLine; ++line) {
        for (int c = g.firstColumn(); c <= g.lastColumn() - 1; ++c) {
            ScoreCell& counter = g.at(c, Row::Counter, line);
            ScoreCell& mark = g.at(c, Row::Structure, line);
            if (counter.符号类别 == 0 || mark.符号类别 == 0)
                continue;
            mark.符号类别 = 0;
            mark.文本串.clear();
            counter.符号类别 = static_cast<std::int16_t>(counter.符号类别 - 1);
        }
    }
    setDocumentModified(true);
    if (s[S::copyMarksShown] == 1) {
        s[S::copyMarksShown] = 0;
        ClearColumnSelection();
    }
}

int ConfirmVoiceChange(int voiceCount)
{
    if (static_cast<float>(voiceCount) == settings()[S::voicesPerSystem])
        return 1;
    const MessageTexts& m = messages();
    const int answer = messageBox(m.MsgVoiceCountChange.toStdString(),
                                  BoxStyle::yesNo + BoxStyle::exclamation + BoxStyle::defaultButton2,
                                  m.TitleWarning.toStdString());
    return answer == BoxAnswer::yes ? 2 : 0;
}

void ClearColumnSelection()
{
    ScoreGrid& g = grid();
    const int lastLine = lastLineInGrid();
    for (int line = 0; line <= lastLine; ++line) {
        if (!g.lineTouched(line))
            continue;  // never written: no column of it is marked
        ScoreCell* marks = &g.at(g.firstColumn(), Row::Selection, line);  // the row's columns lie side by side
        for (int i = 0; i <= g.lastColumn() - g.firstColumn(); ++i)
            marks[i].符号类别 = 0;
    }
}

}  // namespace sonorel
