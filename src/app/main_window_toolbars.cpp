// The main window's tool bars: the three command bars, the twelve instrument
// palettes (in three columns at the right of the canvas), the two staff
// bars and the cursor bar of real-time entry.

#include <QAction>
#include <QBoxLayout>
#include <QToolBar>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/tool_bar_table.h"
#include "app/tool_icons.h"
#include "app/toolbar_commands.h"
#include "model/cell_ops.h"
#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

// The palette column (0 rightmost) of Toolbar1 elements 3..14.
int paletteColumn(int bar)
{
    switch (bar) {
    case 13: case 11: case 8: case 6: case 3: return 0;
    case 14: case 9: case 7: case 4: case 12: return 1;
    default: return 2;
    }
}

}  // namespace

void MainWindow::buildToolBars()
{
    EnsureIconTheme();
    auto* columns = new QHBoxLayout(paletteArea_);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    QVBoxLayout* column[3];
    for (int c = 2; c >= 0; --c) {
        column[c] = new QVBoxLayout;
        column[c]->setSpacing(0);
        columns->addLayout(column[c]);
    }
    for (int c = 0; c < 3; ++c)
        column[c]->addStretch();

    bool firstTopBar = true;
    for (const ToolBarDef& def : toolBarTable()) {
        auto* bar = new QToolBar(QString::fromStdString(def.name));
        bar->setObjectName(QString::fromStdString(def.name));
        bar->setMovable(false);
        bar->setFloatable(false);
        bool palette = def.index >= 3 && def.index <= 14;
        bar->setIconSize(palette ? QSize(22, 22) : QSize(20, 20));
        if (palette) {
            bar->setOrientation(Qt::Vertical);
            column[paletteColumn(def.index)]->insertWidget(0, bar);
        } else {
            if (!firstTopBar)
                addToolBarBreak(Qt::TopToolBarArea);
            addToolBar(Qt::TopToolBarArea, bar);
            firstTopBar = false;
        }
        for (const ToolButtonDef& b : def.buttons) {
            QAction* action = bar->addAction(ToolButtonIcon(b), QString::fromStdString(b.key));
            action->setObjectName(QString::fromStdString(b.key));
            action->setToolTip(QString::fromStdString(b.toolTip));
            action->setCheckable(!isCommandKey(b.key));
            std::string key = b.key;
            int index = def.index;
            QObject::connect(action, &QAction::triggered, this, [this, key, index] {
                // The pressed state belongs to the command: put the button back first.
                if (QAction* a = toolButton(key))
                    a->setChecked(isButtonPressed(key));
                toolButtonClicked(key, index);
            });
            buttons_[key] = action;
        }
        bar->setVisible(def.shownAtStart);
        toolBars_[def.index] = bar;
    }
    // Undo and redo follow the rings.
    undoServices().undoRedoEnabledChanged = [this](bool undo, bool redo) {
        for (const char* name : {"a53", "undofh"})
            if (QAction* a = name[0] == 'a' ? toolButton(name) : menuItem(name))
                a->setEnabled(undo);
        for (const char* name : {"a54", "redofh"})
            if (QAction* a = name[0] == 'a' ? toolButton(name) : menuItem(name))
                a->setEnabled(redo);
    };
    undoServices().undoRedoEnabledChanged(UndoEnabled(), RedoEnabled());
}

void MainWindow::setButtonPressed(const std::string& key, bool pressed)
{
    pressed_[key] = pressed;
    if (QAction* a = toolButton(key))
        a->setChecked(pressed);
}

bool MainWindow::isButtonPressed(const std::string& key) const
{
    auto it = pressed_.find(key);
    return it != pressed_.end() && it->second;
}

void MainWindow::toolButtonClicked(const std::string& key, int bar)
{
    settings()[S::paletteClick] = 1;
    if (auto& dispatcher = toolbarCommands().runToolbarCommand) {
        dispatcher(key, bar);
        return;
    }
    // Until the command dispatcher takes the keys, the file buttons work on their own.
    if (key == "a1")
        SaveScore();
    else if (key == "a2")
        OpenScore();
}

void MainWindow::selectDefaultTool()
{
    // A numbered first voice starts with the note 3 (mi), a quarter note.
    if (!IsStaffLine(0)) {
        setButtonPressed("a33", true);
        CursorGlyph& cursor = cursorGlyph();
        cursor.code = 37;
        cursor.offsetX = 5;
        cursor.offsetY = 17;
    }
}

}  // namespace sonorel
