#include "edit/convert_voice_count.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "edit/bar_line_setup.h"
#include "edit/block_edit.h"
#include "edit/line_count.h"
#include "edit/line_maps.h"
#include "edit/set_up_voices.h"
#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/layout_metrics.h"
#include "model/modified_mark.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/toolbar_model.h"
#include "model/undo_rings.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

// Writes a key cell (type, key or clef code, sharps or flats) into an added
// line, counting the cell when it was empty.
void writeKeyCell(ScoreGrid& g, int column, int row, int line, const ScoreCell& key)
{
    ScoreCell* to = g.find(column, row, line);
    ScoreCell* counter = g.find(column, Row::Counter, line);
    if (!to || !counter)
        return;
    if (to->符号类别 == 0)
        counter->符号类别 += 1;
    to->符号类别 = Sym::Key;
    to->音符头 = key.音符头;
    to->升降记号 = key.升降记号;
}

}  // namespace

bool ConvertVoiceCount(double oldCount, int newCount)
{
    SettingsArray& s = settings();
    ScoreGrid& g = grid();
    const int o = static_cast<int>(std::lround(oldCount));
    const int n = newCount;
    if (o < 1 || n <= o || n > 16)
        return false;
    const int L = std::max(0, LastLineIndex());
    const int systems = L / o + 1;
    const int newLast = n * systems - 1;
    if (newLast > MaxLastLineIndex) {
        ShowStatusText("转换到 " + std::to_string(n) + " 个声部需要 " + std::to_string(newLast + 1) +
                       " 行，超过了乐谱最多的 " + std::to_string(MaxLastLineIndex + 1) + " 行，乐谱没有改变。");
        return false;
    }
    // The cells move into a fresh grid of the new size (its pages are
    // cleared lazily), so nothing is moved twice or copied in place.
    // Sized for the line count after the trim below (whole blocks of 16 lines),
    // so the trim never has to grow it again.
    const int blockLast = (newLast / 16 + 1) * 16 - 1;
    ScoreGrid fresh;
    if (!fresh.allocate(g.firstColumn(), g.lastColumn(), blockLast + 17)) {
        ShowStatusText("内存不足，无法转换声部，乐谱没有改变。");
        return false;
    }
    fresh.setFirstNoteColumn(g.firstNoteColumn());
    // The spare lines before the score stay as they are.
    const std::size_t lineCells = static_cast<std::size_t>(g.columnCount()) * ScoreGrid::rowCount;
    for (int l = ScoreGrid::lowLine; l < 0; ++l) {
        std::memcpy(static_cast<void*>(&fresh.at(g.lowColumn(), ScoreGrid::lowRow, l)),
                    &g.at(g.lowColumn(), ScoreGrid::lowRow, l), lineCells * sizeof(ScoreCell));
        fresh.touchLine(l);  // every row of the line came over
    }
    RequestVerticalScroll(-1, newLast + 1);
    CreateUndoPool();

    auto& texts = tables().lineLyrics;
    auto& records = tables().lines;
    for (int k = systems - 1; k >= 0; --k) {
        const int firstAdded = n * k + o, lastAdded = n * k + n - 1;
        for (int source = o * k + o - 1; source >= o * k; --source) {
            const int v = source - o * k;
            const int d = n * k + v;
            for (int c = g.lastColumn(); c >= g.firstColumn(); --c) {
                if (g.get(c, Row::Counter, source).符号类别 == 0)
                    continue;
                // The system's bar-line marks go to the added lines too.
                if (v == o - 1)
                    if (const ScoreCell& mark = g.get(c, Row::Structure, source); mark.符号类别 != 0)
                        for (int t = firstAdded; t <= lastAdded; ++t) {
                            CopyStoredFields(fresh.at(c, Row::Structure, t), mark);
                            fresh.at(c, Row::Counter, t).符号类别 += 1;
                        }
                for (int r = BlockBuffer::firstRow; r <= BlockBuffer::lastRow; ++r) {
                    const ScoreCell& kept = g.get(c, r, source);
                    if (kept.符号类别 == 0)
                        continue;
                    // Each voice keeps its own key cell; added voices take voice 0's.
                    if (kept.符号类别 == Sym::Key && v == 0)
                        for (int t = firstAdded; t <= lastAdded; ++t)
                            writeKeyCell(fresh, c, r, t, kept);
                    CopyStoredFields(fresh.at(c, r, d), kept);
                }
            }
            if (d != source) {
                texts[d] = texts[source];
                texts[source].clear();
                if (records.contains(d) && records.contains(source)) {
                    records[d] = records[source];
                    records[source] = LineRecord{};
                }
            }
        }
    }
    g.swap(fresh);

    s[S::voicesPerSystem] = static_cast<float>(n);
    SetLastLineIndex(newLast);
    callService(setUpVoicesHooks().markVoiceCount);
    if (n == 16)
        ApplyPercussionDefault(n);
    setDocumentModified(true);
    if (s.isOne(S::copyMarksShown)) {
        s[S::copyMarksShown] = 0;
        ClearColumnSelection();
    }
    TrimLineCount();
    // Every line is laid out afresh: the moved line records keep their own
    // extra height, and the added lines get the line spacing.
    BuildLineMaps();
    CalcLineExtents();
    RequestRedraw();
    return true;
}

}  // namespace sonorel
