#include "model/undo.h"
#include "model/view_hooks.h"

#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {

void RestoreCellContent(ScoreCell& cell, const ScoreCell& saved)
{
    ScoreCell restored = saved;
    restored.midiKey = cell.midiKey;
    restored.noteMs = cell.noteMs;
    restored.soundMs = cell.soundMs;
    restored.velocity = cell.velocity;
    cell = restored;
}

void Ctrlz::Join(int x, int y, int line, const ScoreCell& content)
{
    auto& s = settings();
    if (s[S::undoRestoring] == 0.0f)
        s[S::undoDirection] = 0;
    cells_.push_back({x, y, line, static_cast<int>(s.whole(S::firstVisibleLine)), content});
}

void Ctrlz::JoinLineText(int line, const std::string& text)
{
    auto& s = settings();
    if (s[S::undoRestoring] == 0.0f)
        s[S::undoDirection] = 0;
    texts_.push_back({line, text});
}

void Ctrlz::Back()
{
    if (cells_.empty() && texts_.empty() && lastLine_ < 0)
        return;
    auto& s = settings();
    const float direction = s[S::undoDirection];
    if (Ctrlbz == 1) {
        if (direction != 1.0f && direction != 2.0f)
            s[S::redoStart] = static_cast<float>(RingPosition(S::undoPos));
        s[S::undoDirection] = 1;
    } else {
        s[S::undoDirection] = Ctrlbz == 2 ? 2.0f : 0.0f;
    }
    s[S::undoRestoring] = 1;

    // The score's length first: while undoing, the present length goes to the
    // redo step. The grid keeps its lines; only the score's end moves.
    if (lastLine_ >= 0) {
        if (Ctrlbz == 1)
            RedoRing(RingPosition(S::redoPos)).JoinLastLine(static_cast<int>(s.whole(S::lastLineIndex)));
        if (lastLine_ + 17 <= grid().upperLine())
            s[S::lastLineIndex] = static_cast<float>(lastLine_);
    }

    // Line texts go back first (last saved first); while undoing, the present
    // text goes to the redo step.
    auto& lineTexts = tables().lineLyrics;
    for (auto i = texts_.size(); i-- > 0;) {
        const SavedLineText entry = texts_[i];
        if (!lineTexts.contains(entry.Line))
            continue;
        if (Ctrlbz == 1)
            RedoRing(RingPosition(S::redoPos)).JoinLineText(entry.Line, lineTexts[entry.Line]);
        lineTexts[entry.Line] = entry.text;
    }
    if (cells_.empty()) {
        RequestRedraw();
        Ctrlbz = 0;
        s[S::undoRestoring] = 0;
        return;
    }

    const SavedCell last = cells_.back();
    for (auto i = cells_.size(); i-- > 0;) {
        const SavedCell entry = cells_[i];  // a copy: the redo step may be this very list
        ScoreCell* cell = grid().find(entry.X, entry.Y, entry.Line);
        if (!cell)  // the grid no longer reaches this cell
            continue;
        if (Ctrlbz == 1)
            RedoRing(RingPosition(S::redoPos)).Join(entry.X, entry.Y, entry.Line, *cell);
        RestoreCellContent(*cell, entry.content);
    }

    const long long d = last.Line - s.whole(S::firstVisibleLine);
    if (d >= 4 || d <= 0) {
        s[S::firstVisibleLine] = static_cast<float>(last.viewTopLine);
        RequestVerticalScroll(last.viewTopLine, -1);
    }
    RequestRedraw();
    Ctrlbz = 0;
    s[S::undoRestoring] = 0;
}

void RecordUndoCell(int column, int row, int line)
{
    if (const ScoreCell* cell = grid().find(column, row, line))
        UndoRing(RingPosition(S::undoPos)).Join(column, row, line, *cell);
}

void ReserveUndoCells(std::size_t cells)
{
    UndoRing(RingPosition(S::undoPos)).reserve(cells);
}

void RecordUndoLineText(int line)
{
    const auto& lineTexts = tables().lineLyrics;
    if (lineTexts.contains(line))
        UndoRing(RingPosition(S::undoPos)).JoinLineText(line, lineTexts[line]);
}

void RecordUndoLastLine()
{
    UndoRing(RingPosition(S::undoPos)).JoinLastLine(static_cast<int>(settings().whole(S::lastLineIndex)));
}

}  // namespace sonorel
