// The main window's tool bars: the three command bars, the twelve instrument
// palettes (in three columns at the right of the canvas), the two staff
// bars, the cursor bar of real-time entry and the line-tool bar. Every
// button and bar shows the tool-bar model; a click goes to the dispatcher,
// never to the button's own check state.
//
// The palettes stand beside the page and never cover it, so the pointer
// shows and hides none of them: only the palette tabs do. A palette that
// came and went with the pointer would take its column away and move the
// page sideways each time.

#include <QAction>
#include <QBoxLayout>
#include <QToolBar>

#include "app/block_edit_links.h"
#include "app/canvas_mouse.h"
#include "app/canvas_placement.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app/tool_bar_table.h"
#include "app/tool_icons.h"
#include "app/toolbar_commands.h"
#include "commands/command_hooks.h"
#include "commands/line_tools.h"
#include "commands/palette_fonts.h"
#include "commands/right_click_cycle.h"
#include "commands/transport_keys.h"
#include "model/cell_ops.h"
#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/toolbar_model.h"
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

// Mouse buttons and modifier keys as the canvas handlers count them.
int buttonCode(Qt::MouseButton b)
{
    return b == Qt::LeftButton ? 1 : b == Qt::RightButton ? 2 : b == Qt::MiddleButton ? 4 : 0;
}

int shiftCode(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace

void MainWindow::buildToolBars()
{
    EnsureIconTheme();
    InstallToolbarCommands();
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
            // The key is the action's name only: an action shows its text
            // where it has no tool tip, and a button without one shows none.
            QAction* action = bar->addAction(ToolButtonIcon(b), QString::fromStdString(b.toolTip));
            action->setObjectName(QString::fromStdString(b.key));
            action->setToolTip(QString::fromStdString(b.toolTip));
            // Every button can show itself pressed; only the model decides whether it is.
            action->setCheckable(true);
            std::string key = b.key;
            int index = def.index;
            QObject::connect(action, &QAction::triggered, this, [this, key, index] { toolButtonClicked(key, index); });
            buttons_[key] = action;
        }
        toolBars_[def.index] = bar;
    }

    // Buttons and bars follow the model.
    ToolBarModel& model = toolBarModel();
    model.buttonChanged = [this](const ToolButtonState& b) { showToolButton(b); };
    model.barChanged = [this](const ToolBarState& b) {
        if (QToolBar* bar = toolBar(b.index))
            bar->setVisible(b.visible);
    };
    model.iconChanged = [this](const ToolButtonState& b) {
        QAction* a = toolButton(b.key);
        const ToolButtonDef* def = findToolButton(b.key);
        if (!a || !def)
            return;
        if (b.key == "a86") {
            a->setIcon(SetSwitchIcon(b.iconGlyph == InstrumentSet::WesternPicture));
            return;
        }
        ToolButtonDef shown = *def;
        if (b.key == "a3") {
            // Play, or stop while a play runs (the stop tool tip is set first).
            if (b.iconGlyph == StopPicture) {
                shown.themeIcon = "media-playback-stop";
                shown.toolTip = b.toolTip;
            }
            a->setIcon(ToolButtonIcon(shown));
            return;
        }
        if (b.iconGlyph)
            shown.glyphCode = b.iconGlyph;
        a->setIcon(ToolButtonIcon(shown));
    };
    for (const ToolButtonState& b : model.buttons())
        showToolButton(b);
    for (const ToolBarState& b : model.bars())
        if (QToolBar* bar = toolBar(b.index))
            bar->setVisible(b.visible);

    toolbarHooks().showStatus = [this](const std::string& text) { showStatus(QString::fromStdString(text)); };
    CommandHooks& hooks = commandHooks();
    hooks.canvasPointerMoved = [](int button, int shift, double x, double y) { CanvasMove(button, shift, x, y); };
    canvas_->mouseReleased = [](Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
        CanvasRelease(buttonCode(button), shiftCode(shift), x, y);
    };
    LinkCanvasPlacement(canvas_);
    LinkBlockEditing(this);

    // Undo and redo follow the rings.
    undoServices().undoRedoEnabledChanged = [this](bool undo, bool redo) {
        toolBarModel().setEnabled("a53", undo);
        toolBarModel().setEnabled("a54", redo);
        if (QAction* a = menuItem("undofh"))
            a->setEnabled(undo);
        if (QAction* a = menuItem("redofh"))
            a->setEnabled(redo);
    };
    undoServices().undoRedoEnabledChanged(UndoEnabled(), RedoEnabled());
}

void MainWindow::releaseToolBars()
{
    ToolBarModel& model = toolBarModel();
    model.buttonChanged = nullptr;
    model.barChanged = nullptr;
    model.iconChanged = nullptr;
    toolbarHooks().showStatus = nullptr;
    commandHooks().canvasPointerMoved = nullptr;
    LinkCanvasPlacement(nullptr);
    LinkBlockEditing(nullptr);
    undoServices().undoRedoEnabledChanged = nullptr;
}

void MainWindow::showToolButton(const ToolButtonState& b)
{
    if (QAction* a = toolButton(b.key)) {
        a->setChecked(b.pressed);
        a->setEnabled(b.enabled);
        a->setText(QString::fromStdString(b.toolTip));
        a->setToolTip(QString::fromStdString(b.toolTip));
    }
}

void MainWindow::setButtonPressed(const std::string& key, bool pressed)
{
    ToolBarModel& model = toolBarModel();
    if (const ToolButtonState* b = model.find(key))
        model.setPressed(b->bar, key, pressed);
}

bool MainWindow::isButtonPressed(const std::string& key) const
{
    return toolBarModel().pressed(key);
}

void MainWindow::toolButtonClicked(const std::string& key, int bar)
{
    if (bar == CursorBar) {
        if (const auto& control = toolbarHooks().cursorControl)
            control(key);
        else
            showStatus("该功能尚未提供。");
    } else if (bar == LineToolBar) {
        LineToolClicked(key);
    } else {
        settings()[S::paletteClick] = 1;
        if (const auto& dispatcher = toolbarCommands().runToolbarCommand)
            dispatcher(key, bar);
    }
    // Qt's own check-on-click never decides: the clicked button shows the model again.
    if (const ToolButtonState* b = toolBarModel().find(key))
        showToolButton(*b);
}

void MainWindow::selectDefaultTool()
{
    // A numbered first voice starts with the note 3 (mi), a quarter note.
    if (!IsStaffLine(0)) {
        toolBarModel().setPressed(1, "a33", true);
        CursorGlyph& cursor = cursorGlyph();
        cursor.code = 37;
        cursor.offsetX = 5;
        cursor.offsetY = 17;
    }
}

}  // namespace sonorel
