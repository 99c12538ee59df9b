/*
 * Turns clicks in the position-picking modes into the operations they stand for. RunClickMode
 * sends each mode entry to its handler, and InstallClickModes puts it in front of the placement's
 * previous modeEntry hook. The block and beam tools take two clicks: the first stores a corner in
 * settings and marks its column on the selection row. The second orders the two corners so the
 * from corner never follows the to corner in reading order, then copies the block or groups the
 * beams. A free text is kept in its cell as a tilde-separated record built by FreeTextRecord and
 * read back through ParseFreeText.
 */
#include "edit/click_modes.h"

#include <QString>
#include <algorithm>
#include <utility>

#include "edit/beam_grouping.h"
#include "edit/begin_undo_step.h"
#include "edit/block_edit.h"
#include "edit/column_shifts.h"
#include "edit/input_tool.h"
#include "edit/place_symbol.h"
#include "model/cell_ops.h"
#include "model/layout_metrics.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "model/undo.h"
#include "model/view_hooks.h"
#include "render/free_text.h"

namespace sonorel {
namespace {

constexpr const char* NotAvailableText = "该功能尚未提供。";

// A key the toolbar model does not know is ignored.
void releaseButton(std::string_view key)
{
    ToolBarModel& model = toolBarModel();
    if (const ToolButtonState* b = model.find(key))
        model.setPressed(b->bar, key, false);
}

// A field of a text record: a "~" would end the field early.
std::string recordField(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // A field such as "a~b" is stored as "a～b", so the record still splits into exactly five
    // fields.
    for (char ch : text)
        if (ch == '~')
            out += "～";
        else
            out += ch;
    return out;
}

void markColumn(int column, int line)
{
    // A marked column has 符号类别 1 on its Selection row; when there is no cell there, nothing
    // changes.
    if (ScoreCell* mark = grid().find(column, Row::Selection, line))
        mark->符号类别 = 1;
}

// Puts the two corners in reading order: true when the click (column, line)
// does not come after the stored one.
bool clickComesFirst(int storedColumn, int storedLine, int column, int line)
{
    return storedLine >= line && (storedLine != line || storedColumn >= column);
}

void firstBlockCorner(int column, int row, int line)
{
    SettingsArray& s = settings();
    s[S::blockSelectionMode] = 1;
    s[S::blockFromColumn] = static_cast<float>(column);
    s[S::blockFromRow] = static_cast<float>(row);
    s[S::blockFromLine] = static_cast<float>(line);
    s[S::copyMarksShown] = 1;
    s[S::blockMarkValue] = -50;
    markColumn(column, line);
    RequestRedraw();
}

void secondBlockCorner(int column, int row, int line)
{
    SettingsArray& s = settings();
    s[S::blockSelectionMode] = 0;
    s[S::blockMarkValue] = 60;
    // When the click comes first, the stored corner becomes the to corner and the click becomes
    // the from corner.
    if (clickComesFirst(static_cast<int>(s.whole(S::blockFromColumn)), static_cast<int>(s.whole(S::blockFromLine)),
                        column, line)) {
        s[S::blockToColumn] = s[S::blockFromColumn];
        s[S::blockToRow] = s[S::blockFromRow];
        s[S::blockToLine] = s[S::blockFromLine];
        s[S::blockFromColumn] = static_cast<float>(column);
        s[S::blockFromRow] = static_cast<float>(row);
        s[S::blockFromLine] = static_cast<float>(line);
    } else {
        s[S::blockToColumn] = static_cast<float>(column);
        s[S::blockToRow] = static_cast<float>(row);
        s[S::blockToLine] = static_cast<float>(line);
    }
    ToolBarModel& model = toolBarModel();
    // copyKind 1 selects the whole-system copy (Copyn) and releases button a25; any other value
    // selects the one-voice copy (Copyn2) and releases a26.
    const bool wholeSystems = s.whole(S::copyKind) == 1;
    releaseButton(wholeSystems ? "a25" : "a26");
    RestoreInputTool();
    // The buffer is emptied before the copy, so nothing from an earlier copy stays in it.
    blockBuffer().erase();
    if (wholeSystems)
        BlockEdit().Copyn();
    else
        BlockEdit().Copyn2();
    // Only the paste tool that fits the copy just made is enabled: a49 after copy 1, a50 after
    // copy 2.
    model.setEnabled("a49", wholeSystems);
    model.setEnabled("a50", !wholeSystems);
}

void setEditCursor(int column, int row, int line)
{
    SettingsArray& s = settings();
    s[S::editCursorColumn] = static_cast<float>(column);
    s[S::editCursorRow] = static_cast<float>(row);
    s[S::editCursorLine] = static_cast<float>(line);
}

// The paste tools. The buffer's own header decides what it fits: the copy
// kind it was made with and the voice count it was made in.
void paste(int kind, int column, int row, int line)
{
    SettingsArray& s = settings();
    const BlockBuffer& b = blockBuffer();
    // The checks run in order: nothing copied, a kind mismatch in either direction, and for paste
    // 1 a voice count that differs from the score's current one. Each failed check shows a status
    // text and pastes nothing.
    if (b.copyKind == 0 || s.whole(S::copiedWidth) <= 0) {
        ShowStatusText("还没有复制任何内容，请先用复制工具选择一块乐谱。");
    } else if (kind == 1 && b.copyKind == 2) {
        ShowStatusText("复制的是单一声部，请用粘贴方式2粘贴。");
    } else if (kind == 2 && b.copyKind == 1) {
        ShowStatusText("复制的是所有声部，请用粘贴方式1粘贴。");
    } else if (kind == 1 && b.voices != static_cast<int>(s.whole(S::voicesPerSystem))) {
        ShowStatusText("复制时乐谱有 " + std::to_string(b.voices) + " 个声部，现在有 " +
                       std::to_string(s.whole(S::voicesPerSystem)) + " 个，无法粘贴所有声部。");
    } else {
        // The edit cursor moves to the click only once every check has passed, because the paste
        // lands at the edit cursor.
        setEditCursor(column, row, line);
        if (kind == 1) {
            // Mode 0 makes RewriteAndRedraw open its own undo step before pasting.
            int mode = 0;
            RewriteAndRedraw(mode);
        } else {
            RewriteAndRedraw2();
        }
    }
    // Whether or not anything was pasted, the paste kind is reset, the tool's button is released
    // and the input tool is restored, so a paste tool acts for one click.
    s[S::pasteKind] = 0;
    releaseButton(kind == 1 ? "a49" : "a50");
    RestoreInputTool();
}

void firstBeamCorner(int column, int row, int line)
{
    SettingsArray& s = settings();
    // Mirrors firstBlockCorner, but stores the corner in the check fields that the beam grouping
    // reads.
    s[S::manualBeamToolState] = 1;
    s[S::checkFromColumn] = static_cast<float>(column);
    s[S::checkFromRow] = static_cast<float>(row);
    s[S::checkLine] = static_cast<float>(line);
    s[S::copyMarksShown] = 1;
    s[S::blockMarkValue] = -50;
    markColumn(column, line);
    RequestRedraw();
}

void secondBeamCorner(int column, int row, int line)
{
    SettingsArray& s = settings();
    s[S::manualBeamToolState] = 0;
    s[S::blockMarkValue] = 60;
    // The stored corner is read into locals first, because a swap writes the click into the from
    // fields before the old values are copied to the to fields.
    const int fromColumn = static_cast<int>(s.whole(S::checkFromColumn));
    const int fromRow = static_cast<int>(s.whole(S::checkFromRow));
    const int fromLine = static_cast<int>(s.whole(S::checkLine));
    if (clickComesFirst(fromColumn, fromLine, column, line)) {
        s[S::checkFromColumn] = static_cast<float>(column);
        s[S::checkFromRow] = static_cast<float>(row);
        s[S::checkLine] = static_cast<float>(line);
        s[S::checkToColumn] = static_cast<float>(fromColumn);
        s[S::checkToRow] = static_cast<float>(fromRow);
        s[S::checkToLine] = static_cast<float>(fromLine);
    } else {
        s[S::checkToColumn] = static_cast<float>(column);
        s[S::checkToRow] = static_cast<float>(row);
        s[S::checkToLine] = static_cast<float>(line);
    }
    // With slurProcessMany set, the tool stays in state 2 for further groups. Otherwise its button
    // a47 is released and the input tool is restored.
    if (s[S::slurProcessMany] != 0) {
        s[S::manualBeamToolState] = 2;
    } else {
        releaseButton("a47");
        RestoreInputTool();
    }
    // A single undo step covers all the grouping below.
    BeginUndoStep();
    // On a staff line, ManualGroup runs for each layer from 0 to 5; on any other line, AutoGroup
    // runs instead.
    if (IsStaffLine(static_cast<int>(s.whole(S::checkLine))))
        for (int layer = 0; layer <= 5; ++layer)
            ManualGroup(layer);
    else
        AutoGroup();
    RequestRedraw();
}

void pickPoint(int column, int row, int line)
{
    SettingsArray& s = settings();
    s[S::pickedPoint1] = static_cast<float>(column);
    s[S::pickedPoint2] = static_cast<float>(row);
    s[S::pickedPoint3] = static_cast<float>(line);
    // Without a showPickedPoint hook, the point is still stored, but only the not-available text
    // is shown.
    if (const auto& show = clickModeHooks().showPickedPoint)
        show();
    else
        ShowStatusText(NotAvailableText);
}

}  // namespace

ClickModeHooks& clickModeHooks()
{
    // The hooks are kept in process-wide state, so there is one set for the whole process.
    return processState<ClickModeHooks>();
}

std::string FreeTextRecord(const FreeTextInput& in)
{
    // The 'g' format with six significant digits writes 10.5 as "10.5" and 12 as "12".
    std::string size = QString::number(in.size, 'g', 6).toStdString();
    // For example, text "Hi", font "Serif", bold and not italic, size 12 gives
    // "Hi~Serif~True~False~12~".
    return recordField(in.text) + "~" + recordField(in.fontName) + "~" + (in.bold ? "True" : "False") + "~" +
           (in.italic ? "True" : "False") + "~" + size + "~";
}

bool ReadFreeTextRecord(std::string_view record, FreeTextInput& out)
{
    // When ParseFreeText rejects the record, the function returns false and leaves `out` as it
    // was.
    const std::optional<FreeText> t = ParseFreeText(record);
    if (!t)
        return false;
    out.text = t->text.toStdString();
    out.fontName = t->fontName.toStdString();
    out.bold = t->bold;
    out.italic = t->italic;
    out.size = t->size;
    return true;
}

void PlaceFreeText(int column, int row, int line)
{
    ScoreGrid& g = grid();
    ScoreCell* cell = g.find(column, row, line);
    if (!cell)
        return;
    const auto& ask = clickModeHooks().askFreeText;
    // This is taken before the dialog opens, because a non-empty cell is cleared later and would
    // then read as empty.
    const bool wasEmpty = cell->符号类别 == 0;
    // The Counter row's value is lowered by one only when the cell was empty and the counter is
    // above zero. This happens on Cancel or when no dialog exists, and undoes the placement's
    // count.
    auto giveBackCount = [&] {
        // The placement counted the empty cell for the text it was to get.
        if (ScoreCell* counter = g.find(column, Row::Counter, line); wasEmpty && counter && counter->符号类别 > 0)
            counter->符号类别 -= 1;
    };
    if (!ask) {
        giveBackCount();
        ShowStatusText(NotAvailableText);
        return;
    }
    FreeTextInput input;
    input.fontName = layoutMetrics().DefaultFontName;
    // An existing text cell fills the dialog with its own text and font; a record that fails to
    // parse leaves the defaults in place.
    if (cell->符号类别 == Sym::Text)
        ReadFreeTextRecord(cell->文本串.str(), input);
    input.column = column;
    input.row = row;
    input.line = line;
    if (!ask(input)) {
        giveBackCount();
        return;
    }
    // The cell is looked up again after the dialog closes; if it is gone by then, nothing is
    // written and nothing is recorded for undo.
    cell = g.find(column, row, line);
    if (!cell)
        return;
    // The cell is recorded for undo before it changes. A cell that held something is cleared
    // first, so no field of its old symbol survives under the text.
    RecordUndoCell(column, row, line);
    if (!wasEmpty)
        ClearCell(column, row, line);
    cell->符号类别 = Sym::Text;
    // When the dialog returns an empty font name, the default font is used.
    if (input.fontName.empty())
        input.fontName = layoutMetrics().DefaultFontName;
    // An empty box leaves an empty text cell.
    cell->文本串 = input.text.empty() ? std::string() : FreeTextRecord(input);
    RequestRedraw();
}

bool RunClickMode(int entry, int column, int row, int line)
{
    const SettingsArray& s = settings();
    switch (entry) {
    case 1: pickPoint(column, row, line); return true;
    case 2: ShiftColumnsAt(ColumnShiftKind::InsertAllVoices, column, row, line); return true;
    case 3: ShiftColumnsAt(ColumnShiftKind::DeleteAllVoices, column, row, line); return true;
    case 4:
        // Entry 4 inserts across bar lines when insertMode2Scope is non-zero, and only up to the
        // next bar line otherwise.
        ShiftColumnsAt(s.whole(S::insertMode2Scope) != 0 ? ColumnShiftKind::InsertAcrossBars
                                                           : ColumnShiftKind::InsertInBar,
                       column, row, line);
        return true;
    case 5: ShiftColumnsAt(ColumnShiftKind::DeleteInVoice, column, row, line); return true;
    case 6: paste(1, column, row, line); return true;
    case 7: paste(2, column, row, line); return true;
    case 8: firstBlockCorner(column, row, line); return true;
    case 9: secondBlockCorner(column, row, line); return true;
    case 10: firstBeamCorner(column, row, line); return true;
    case 11: secondBeamCorner(column, row, line); return true;
    case 976: PlaceFreeText(column, row, line); return true;
    // An entry not listed here returns false, so the chained handler can take it.
    default: return false;
    }
}

void InstallClickModes()
{
    PlacementHooks& p = placementHooks();
    // The previous hook moves into the new lambda. That lambda tries RunClickMode first and passes
    // any unhandled entry on to the previous hook; with no previous hook, the entry yields false.
    auto others = std::move(p.modeEntry);
    p.modeEntry = [others = std::move(others)](int entry, int column, int row, int line) {
        if (RunClickMode(entry, column, row, line))
            return true;
        return others ? others(entry, column, row, line) : false;
    };
}

}  // namespace sonorel
