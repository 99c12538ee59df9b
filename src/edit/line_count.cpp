#include "edit/line_count.h"

#include "model/key_cells.h"
#include "model/view_hooks.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/startup_services.h"  // callService

namespace sonorel {
namespace {

constexpr int BlockLines = 16;

// True when a column of the line holds something other than a lone structure
// mark: its fill counter is not 0 and its row-45 cell is empty.
bool lineInUse(const ScoreGrid& g, int line)
{
    for (int c = g.firstNoteColumn(); c <= g.lastColumn(); ++c)
        if (g.get(c, Row::Counter, line).符号类别 != 0 && g.get(c, Row::Structure, line).符号类别 == 0)
            return true;
    return false;
}

}  // namespace


int LastLineIndex()
{
    return static_cast<int>(settings().whole(S::lastLineIndex));
}

void TrimLineCount()
{
    ScoreGrid& g = grid();
    const int last = LastLineIndex();
    int lastUsedBlock = 0;  // the first block always stays
    for (int line = last; line >= BlockLines; --line)
        if (lineInUse(g, line)) {
            lastUsedBlock = line / BlockLines;
            break;
        }
    const int newLast = (lastUsedBlock + 1) * BlockLines - 1;
    // The grid first, so the lines that join the score are there to take
    // their voice's clef and key.
    g.resizeLines(newLast + BlockLines + 1);
    SetLastLineIndex(newLast);
    RequestVerticalScroll(-1, newLast + 1);
}

}  // namespace sonorel
