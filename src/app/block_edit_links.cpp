#include "app/block_edit_links.h"

#include <QFont>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <cmath>

#include "app/main_window.h"
#include "commands/command_hooks.h"
#include "edit/block_edit.h"
#include "edit/click_modes.h"
#include "edit/row_shifts.h"

namespace sonorel {
namespace {

// Qt's own text and font dialogs: the text first, then its font.
bool askFreeTextWithDialogs(MainWindow* window, FreeTextInput& input)
{
    bool ok = false;
    const QString text = QInputDialog::getText(window, QStringLiteral("输入文本"), QStringLiteral("文本："),
                                               QLineEdit::Normal, QString::fromStdString(input.text), &ok);
    if (!ok)
        return false;
    QFont initial(QString::fromStdString(input.fontName));
    initial.setBold(input.bold);
    initial.setItalic(input.italic);
    if (input.size > 0)
        initial.setPointSizeF(input.size);
    const QFont font = QFontDialog::getFont(&ok, initial, window, QStringLiteral("文本字体"));
    if (!ok)
        return false;
    input.text = text.toStdString();
    input.fontName = font.family().toStdString();
    input.bold = font.bold();
    input.italic = font.italic();
    input.size = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
    return true;
}

}  // namespace

void LinkBlockEditing(MainWindow* window)
{
    CommandHooks& commands = commandHooks();
    ClickModeHooks& clicks = clickModeHooks();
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
    clicks.askFreeText = [window](FreeTextInput& input) { return askFreeTextWithDialogs(window, input); };
    InstallClickModes();
}

}  // namespace sonorel
