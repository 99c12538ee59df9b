#include "model/key_cells.h"

#include <algorithm>
#include <cstdint>

#include "model/cell_ops.h"
#include "model/key_clef.h"
#include "model/key_services.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo.h"

namespace sonorel {

namespace {

struct KeyCellRef {
    ScoreCell* key = nullptr;
    ScoreCell* counter = nullptr;
    explicit operator bool() const { return key && counter; }
};

KeyCellRef cellWithCounter(int column, int row, int line)
{
    ScoreGrid& g = grid();
    return {g.find(column, row, line), g.find(column, Row::Counter, line)};
}

KeyCellRef lineKeyCell(int line)
{
    return cellWithCounter(grid().firstColumn(), Row::KeyCell, line);
}

// The clef code of the voice of a line, as its key cell stores it (low byte).
int voiceClefOf(int line)
{
    const int voices = settings().voices();
    const int voice = ((line % voices) + voices) % voices;
    return tables().voiceClefs[voice] & 0xFF;
}

// A staff line without a key cell takes the one of its voice's line before
// it. A line that holds its own (one that left the score when it was
// shortened and comes back) keeps it unless `replace`; a numbered line and
// a line whose line before holds no key are left as they are. `undoable`:
// the current undo step keeps the cells first.
void carryKeyCell(int line, bool undoable, bool replace = false)
{
    const int before = line - settings().voices();
    if (before < 0 || !IsStaffLine(line))
        return;
    const KeyCellRef from = lineKeyCell(before), to = lineKeyCell(line);
    if (!from || !to || from.key->符号类别 != Sym::Key || (to.key->符号类别 == Sym::Key && !replace))
        return;
    if (undoable)
        for (int row : {Row::KeyCell, Row::Counter})
            RecordUndoCell(grid().firstColumn(), row, line);
    if (to.key->符号类别 != Sym::Key)
        ++to.counter->符号类别;
    to.key->符号类别 = Sym::Key;
    to.key->音符头 = from.key->音符头;
    to.key->升降记号 = from.key->升降记号;
}

}  // namespace

void SetLastLineIndex(int last, bool undoable)
{
    SettingsArray& s = settings();
    const long long before = s.whole(S::lastLineIndex);
    s[S::lastLineIndex] = static_cast<float>(last);
    for (long long line = std::max(before + 1, 0LL); line <= LastKeyCellLine(); ++line)
        carryKeyCell(static_cast<int>(line), undoable);
}

void CarryKeyCellsFrom(int first, const std::function<bool(int line)>& keepsOwn)
{
    // A line past the end that holds a key cell joined the score and left
    // it again: it brings that cell back when the score grows, so it takes
    // the key again too. A line there without one takes it when it joins.
    const int end = LastKeyCellLine();
    for (int line = std::max(first, 0); line <= grid().upperLine(); line += settings().voices())
        if (!keepsOwn(line) && (line <= end || HoldsStaffKeyCell(line)))
            carryKeyCell(line, false, true);
}

int LastKeyCellLine()
{
    const long long last = settings().whole(S::lastLineIndex);
    return static_cast<int>(std::min<long long>(last, grid().upperLine()));
}

bool HoldsStaffKeyCell(int line)
{
    const KeyCellRef c = lineKeyCell(line);
    return c && IsStaffLine(line) && c.key->符号类别 == Sym::Key;
}

bool SetStaffKeyCell(int line, int clefCode, int count)
{
    const KeyCellRef c = lineKeyCell(line);
    if (!c)
        return false;
    c.key->符号类别 = Sym::Key;
    c.key->音符头 = static_cast<std::uint8_t>(clefCode);
    c.key->升降记号 = static_cast<std::int16_t>(count);
    ++c.counter->符号类别;
    return true;
}

bool SetNumberedKeyCell(int column, int row, int line, int keyCode)
{
    const KeyCellRef c = cellWithCounter(column, row, line);
    if (!c)
        return false;
    ++c.counter->符号类别;
    c.key->符号类别 = Sym::Key;
    c.key->音符头 = static_cast<std::uint8_t>(keyCode);
    return true;
}

int SetKeyFromMidiSignature(int count, int line)
{
    const KeyCellRef c = lineKeyCell(line);
    if (!c)
        return 0;
    if (const auto keyCode = MidiSharpsToKeyCode(count)) {
        SetNumberedKeyCell(grid().firstColumn(), Row::KeyCell, line, *keyCode);
        if (const auto& show = keyServices().showMidiKeyLabel)
            show(KeyCodeToLabel(*keyCode));
    }
    return c.key->音符头;
}

void SetKeyCellsForStaffLines(int count)
{
    for (int line = 0; line <= LastKeyCellLine(); ++line)
        if (IsStaffLine(line))
            SetStaffKeyCell(line, voiceClefOf(line), count);
}

void SetKeyCellsWithClef(int keyType, int, int count, int counterValue)
{
    for (int line = 0; line <= LastKeyCellLine(); ++line) {
        const KeyCellRef c = lineKeyCell(line);
        if (!c || !IsStaffLine(line))
            continue;
        c.key->符号类别 = static_cast<std::int16_t>(keyType);
        c.key->音符头 = static_cast<std::uint8_t>(voiceClefOf(line));
        c.key->升降记号 = static_cast<std::int16_t>(count);
        c.counter->符号类别 = static_cast<std::int16_t>(counterValue);
    }
}

void MarkKeyCellsFromLine(int first)
{
    for (int line = std::max(first, ScoreGrid::lowLine); line <= LastKeyCellLine(); ++line) {
        const KeyCellRef c = lineKeyCell(line);
        if (!c)
            continue;
        ++c.counter->符号类别;
        c.key->符号类别 = IsStaffLine(line) ? Sym::Key : Sym::Empty;
        c.key->音符头 = 0;
        c.key->升降记号 = 0;
    }
}

std::optional<int> LineHeadKeyColumn(int line)
{
    const ScoreGrid& g = grid();
    for (int c = g.firstColumn(); c < g.firstNoteColumn(); ++c)
        if (g.get(c, Row::KeyCell, line).符号类别 == Sym::Key)
            return c;
    return std::nullopt;
}

std::optional<int> FindLineKeySymbol(int line)
{
    const ScoreGrid& g = grid();
    std::optional<int> found;
    for (int column = g.firstColumn(); column < g.firstNoteColumn(); ++column)
        for (int row = 17; row <= 30; ++row) {
            const int t = g.get(column, row, line).符号类别;
            if (t == Sym::ClefTreble || t == Sym::ClefBass || t == Sym::ClefAlto ||
                t == Sym::Sharp || t == Sym::Flat)
                found = t;
        }
    return found;
}

}  // namespace sonorel
