/*
 * Fills the command and click-mode hooks with the block editing functions, or empties them, so
 * those commands reach the main window only through the hooks. The free-text hook opens the dialog
 * from scoreDialogHooks near the clicked cell. It starts the dialog from the cell's own text and
 * font, then writes the chosen text and font back into the input.
 */
#include "app/block_edit_links.h"

#include <cmath>

#include "app/main_window.h"
#include "app/score_canvas.h"
#include "commands/command_hooks.h"
#include "edit/block_edit.h"
#include "edit/click_modes.h"
#include "edit/row_shifts.h"
#include "model/layout_coordinates.h"
#include "model/score_dialog_hooks.h"
#include "model/score_tables.h"
#include "render/canvas.h"

namespace sonorel {
namespace {

// The text dialog, placed just right of and above the clicked cell.
bool askFreeText(MainWindow* window, FreeTextInput& input)
{
    const auto& dialog = scoreDialogHooks().freeText;
    // With no dialog set, the text tool behaves as if cancelled.
    if (!dialog)
        return false;
    FreeTextChoice start;
    // An empty cell leaves the dialog's starting choice default-constructed.
    if (!input.text.empty())  // the clicked cell's own text, in its font
        start = {input.text, input.fontName, input.bold, input.italic, input.size};
    // The dialog gets -1 for both coordinates when the line has no entry in lineMap2.
    int x = -1, y = -1;
    if (tables().lineMap2.contains(input.line)) {
        const long shown = tables().lineMap2[input.line];
        // The point is 100 twips right of the column and 300 twips above the row top, converted to
        // canvas pixels and then mapped to screen coordinates.
        const QPoint at(static_cast<int>(std::lround((ColumnToX(input.column, input.line) + 100) / ScreenTwipsPerPixel)),
                        static_cast<int>(std::lround((LineTopY(input.row, shown) - 300) / ScreenTwipsPerPixel)));
        const QPoint screen = window->canvas().mapToGlobal(at);
        x = screen.x();
        y = screen.y();
    }
    const std::optional<FreeTextChoice> chosen = dialog(start, x, y);
    if (!chosen)
        return false;
    input.text = chosen->text;
    input.fontName = chosen->fontName;
    input.bold = chosen->bold;
    input.italic = chosen->italic;
    // A size of zero or less from the dialog falls back to 12.
    input.size = chosen->size > 0 ? chosen->size : 12;
    return true;
}

}  // namespace

void LinkBlockEditing(MainWindow* window)
{
    CommandHooks& commands = commandHooks();
    ClickModeHooks& clicks = clickModeHooks();
    // With nullptr all four hooks are cleared, so none keeps the captured window pointer.
    if (!window) {
        commands.deleteSelectedBlock = nullptr;
        commands.shiftRowsUp = nullptr;
        commands.shiftRowsDown = nullptr;
        clicks.askFreeText = nullptr;
        return;
    }
    commands.deleteSelectedBlock = [] { DeleteSelectedBlock(); };
    commands.shiftRowsUp = [](int line) { ShiftRowsUp(line); };
    commands.shiftRowsDown = [](int line) { ShiftRowsDown(line); };
    clicks.askFreeText = [window](FreeTextInput& input) { return askFreeText(window, input); };
    InstallClickModes();
}

}  // namespace sonorel
