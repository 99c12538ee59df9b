// The main window's menu bar and menu commands.

#include <QAction>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QUrl>

#include "app/about_window.h"
#include "app/tools_menu.h"
#include "app/app_services.h"
#include "app/document.h"
#include "app/file_commands.h"
#include "app/help_window.h"
#include "app/link_menus.h"
#include "app/main_window.h"
#include "app/menu_table.h"
#include "app/midi_import_command.h"
#include "app/midi_export_command.h"
#include "app/option_menus.h"
#include "app/print_commands.h"
#include "app/recent_files.h"
#include "app/score_canvas.h"
#include "app/score_dialog_links.h"
#include "commands/measure_commands.h"
#include "commands/undo_commands.h"
#include "dialogs/fine_adjust_dialog.h"
#include "edit/block_edit.h"
#include "edit/convert_voice_count.h"
#include "edit/set_up_voices.h"
#include "instruments/jukebox_window.h"
#include "instruments/keyboard_window.h"
#include "midiin/midi_input_session.h"
#include "model/background_picture.h"
#include "model/jukebox_hooks.h"
#include "model/option_defaults.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "platform/current_midi_out.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

using namespace MenuFlag;

// The set-up items of 随心设置, for 1 .. 16 voices.
const char* const voiceSetupItems[] = {"DSBYY", "DSBECZ", "声部设置3", "DSBSCZ", "声部设置5", "声部设置6",
                                       "声部设置7", "JXBCZ", "声部设置9", "声部设置10", "声部设置11",
                                       "声部设置12", "声部设置13", "声部设置14", "声部设置15", "slczld"};
// The conversion items of 耐心转换, for 2 .. 16 voices.
const char* const conversionItems[] = {"ytor", "zhd3g", "ytos", "zhd5g", "zhd6g", "zhd7g", "ytob", "zhd9g",
                                       "zhd10g", "zhd11g", "zhd12g", "zhd13g", "zhd14g", "zhd15g", "yto16"};

// Each "&" is doubled so Qt draws it as a literal ampersand: "Save & Close" becomes "Save &&
// Close", which the menu shows as "Save & Close" with no underlined key.
QString menuText(const std::string& caption)
{
    // A caption is shown as written: "&" is not a mnemonic here.
    return QString::fromStdString(caption).replace("&", "&&");
}

// Matches by content, since std::string == const char* compares the characters, so a name built at
// run time still matches a table entry.
bool isOneOf(const std::string& name, std::span<const char* const> names)
{
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

}  // namespace

void MainWindow::buildMenus()
{
    // Each entry's parent must come earlier in the table, because menus_.at throws
    // std::out_of_range for a parent not yet built; an empty parent string puts a submenu straight
    // on the menu bar.
    for (const MenuEntry& e : mainMenuTable()) {
        std::string name = e.name;
        QMenu* parent = *e.parent ? menus_.at(e.parent) : nullptr;
        QAction* action = nullptr;
        if (e.flags & submenu) {
            QMenu* menu = parent ? parent->addMenu(menuText(e.caption)) : menuBar()->addMenu(menuText(e.caption));
            menu->setObjectName(QString::fromStdString(name));
            menus_[name] = menu;
            action = menu->menuAction();
        } else if (e.flags & separator) {
            action = parent->addSeparator();
        } else {
            action = parent->addAction(menuText(e.caption));
            if (*e.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(e.shortcut)));
            // The lambda keeps its own copy of the name, so the action still runs the right
            // command after this loop's locals are gone.
            QObject::connect(action, &QAction::triggered, this, [this, name] { runMenuItem(name); });
        }
        // Every entry is registered under its name, submenus and separators included, so menuItem
        // also finds a submenu's action; a repeated name replaces the earlier mapping.
        action->setObjectName(QString::fromStdString(name));
        action->setCheckable(e.flags & checkable);
        action->setChecked(e.flags & checked);
        action->setVisible(!(e.flags & hidden));
        action->setEnabled(!(e.flags & disabled));
        menuItems_[name] = action;
    }
    // These four menus refresh when they open, so their checks and enabling reflect the settings
    // at that moment rather than when the settings changed; each name must exist in the table or
    // at() throws.
    QObject::connect(menus_.at("XXSZ"), &QMenu::aboutToShow, this, [this] { markVoiceCount(); });
    QObject::connect(menus_.at("nxzh"), &QMenu::aboutToShow, this, [this] { enableConversionItems(); });
    QObject::connect(menus_.at("M4"), &QMenu::aboutToShow, this, [this] { rewriteToolsCaptions(); });
    QObject::connect(menus_.at("XJJG"), &QMenu::aboutToShow, this, [this] { MarkBarSpacingItems(optionAccess()); });
    // The web items and the companion programs follow the user's links.ini.
    ApplyLinkMenus([this](const std::string& item) { return menuItem(item); });
}

void MainWindow::markVoiceCount()
{
    // An exact float comparison: 3.0 voices checks only "声部设置3" (index 2), and a value that is not
    // a whole number 1..16 checks no item.
    float voices = settings()[S::voicesPerSystem];
    for (int count = 1; count <= 16; ++count)
        menuItem(voiceSetupItems[count - 1])->setChecked(voices == static_cast<float>(count));
}

void MainWindow::enableConversionItems()
{
    // The item for target t is enabled only while voices < t, so only larger counts are offered:
    // with 4 voices, targets 2..4 are disabled and 5..16 enabled.
    float voices = settings()[S::voicesPerSystem];
    for (int target = 2; target <= 16; ++target)
        menuItem(conversionItems[target - 2])->setEnabled(!(voices > static_cast<float>(target - 1)));
}

void MainWindow::rewriteToolsCaptions()
{
    menuItem("JWGYF")->setText(menuText(DebugNoteCaption(true)));
    menuItem("JIANWGYF")->setText(menuText(DebugNoteCaption(false)));
}

void MainWindow::refreshRecentItems()
{
    // The item names built here, KSLQM(0) .. KSLQM(4), must match the menu table's names.
    for (int k = 0; k < 5; ++k)
        menuItem("KSLQM(" + std::to_string(k) + ")")->setText(menuText(recentFileCaption(k)));
}

OptionMenuAccess MainWindow::optionAccess()
{
    // A fresh set of callbacks capturing this, valid only while the window lives; setChecked and
    // setEnabled skip any name that menuItem does not find.
    OptionMenuAccess a;
    a.setChecked = [this](const std::string& item, bool on) {
        if (QAction* action = menuItem(item))
            action->setChecked(on);
    };
    a.setEnabled = [this](const std::string& item, bool on) {
        if (QAction* action = menuItem(item))
            action->setEnabled(on);
    };
    a.setRulerVisible = [this](bool visible) { ruler_->setVisible(visible); };
    a.resetCaption = [this] { updateCaption(); };
    a.applyBackground = [this] { applyBackground(); };
    return a;
}

void MainWindow::applyBackground()
{
    // The colour comes from the program options and the picture from the score header; an unusable
    // path clears the picture instead of being read.
    canvas_->setBackColour(programOptions().canvasBackColour);
    const std::string& path = scoreHeader().backgroundPicture;
    showBackgroundPicture(IsUsableBackgroundPicture(path) ? path : std::string());
}

void MainWindow::showBackgroundPicture(const std::string& path)
{
    canvas_->setBackgroundPicture(path.empty() ? QImage() : ReadBackgroundPicture(path));
}

void MainWindow::chooseBackgroundColour()
{
    // The stored colour keeps red in the low byte: red 255, green 128, blue 0 is stored as 255 |
    // (128 << 8) = 0x0080FF.
    QColor current = ColourFromBgr(programOptions().canvasBackColour);
    QColor chosen = QColorDialog::getColor(current, this);
    // A cancelled dialog gives an invalid colour, and nothing is changed.
    if (!chosen.isValid())
        return;
    programOptions().canvasBackColour = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
    applyBackground();
    settings()[S::pageRepainted] = 1;
    redrawScore();
}

void MainWindow::chooseBackgroundPicture()
{
    QString path = QFileDialog::getOpenFileName(this, messages().TitleOpenPicture, {},
                                                "Graphic Files (*.BMP *.bmp *.GIF *.gif *.JPG *.jpg *.png);;"
                                                "All Files(*)");
    // Cancelling removes the picture.
    std::string chosen = path.toStdString();
    // An empty path (cancel) passes through and clears the picture; a non-empty unusable file
    // returns early and leaves both stored paths as they were.
    if (!chosen.empty() && !IsUsableBackgroundPicture(chosen)) {
        showStatus("无法使用这个图片文件。");
        return;
    }
    // The user's own choice: shown now and kept for the next start.
    scoreHeader().backgroundPicture = chosen;
    programOptions().backgroundPicture = chosen;
    applyBackground();
    settings()[S::pageRepainted] = 1;
    redrawScore();
}

void MainWindow::openHelp()
{
    ShowHelpManual(this);
}

void MainWindow::openJukebox()
{
    JukeboxHooks& hooks = jukeboxHooks();
    // The jukebox window itself, unless a test stands in for it.
    std::function<void(std::function<void()>)> showJukebox = hooks.showJukebox;
    if (!showJukebox)
        showJukebox = [this](std::function<void()> closed) {
            jukeboxServices().editorBack = std::move(closed);
            OpenJukebox(this);
        };
    // Hiding the window, stopping the timer and disabling the canvas all happen before the jukebox
    // opens; the closing callback undoes the same three steps.
    settings()[S::jukeboxSource] = 0;
    hide();
    setTimerRunning(false);
    canvas_->setEnabled(false);
    // The jukebox plays on the same output: every note of this window stops.
    midiOut().silence();
    showJukebox([this] {
        show();
        setTimerRunning(true);
        canvas_->setEnabled(true);
    });
}

void MainWindow::runMenuItem(const std::string& name)
{
    // Option items and link items are tried first, so a name either of them handles never reaches
    // the chain below.
    if (RunOptionItem(name, optionAccess()))
        return;
    if (RunLinkItem(name, *this))
        return;
    if (name == "opennew") {
        NewScore();
    } else if (name == "m12") {
        OpenScore();
    } else if (name == "CXWJ") {
        SaveScoreAs();
    } else if (name == "m14") {
        SaveScore();
    } else if (name == "调入MIDI") {
        ImportMidiCommand();
    } else if (name == "zhmidi") {
        MidiExportCommand(this);
    } else if (name.rfind("KSLQM(", 0) == 0) {
        // name[6] is the single character after "KSLQM(": "KSLQM(3)" opens recent entry 3, and
        // only digits 0..9 map correctly.
        OpenRecentScore(name[6] - '0');
    } else if (name == "m16") {
        close();
    } else if (name == "HFZD") {
        RestoreOptionDefaults(optionAccess());
    } else if (name == "YSSZ2") {
        chooseBackgroundColour();
    } else if (name == "m32") {
        chooseBackgroundPicture();
    } else if (name == "bbsm2") {
        AboutWindow about(this);
        about.exec();
    } else if (name == "ZQXTBZ") {
        openHelp();
    } else if (name == "undofh") {
        PerformUndo();
        redrawScore();
    } else if (name == "redofh") {
        PerformRedo();
        redrawScore();
    } else if (name == "dyyp") {
        PrintPreviewCommand();
    } else if (name == "精密打印") {
        PrecisePrintCommand();
    } else if (name == "wndy") {
        UniversalPrintCommand();
    } else if (name == "dysz" || name == "BMSZ") {
        PageSetupCommand();
    } else if (name == "xingshang") {
        // The keyboard plays modally with the main timer stopped.
        setTimerRunning(false);
        // The main timer stays stopped for the whole modal keyboard session, then restarts before
        // the redraw.
        RunKeyboardWindow(this);
        setTimerRunning(true);
        redrawScore();
        settings()[S::pageRepainted] = 1;
    } else if (name == "m31") {
        openJukebox();
    } else if (name == "xzmdsrsb") {
        ChooseMidiInDevice();
    } else if (name == "jxjx") {
        callService(appServices().addBarLines);
    } else if (name == "jccw" || name == "zdbqxz") {
        // Not a tool-bar key: no dispatcher epilogue clears the one-shot mark.
        const float oneShot = settings()[S::oneShotCommand];
        if (name == "jccw")
            ToggleErrorCheck();
        else
            AutoFillRests();
        settings()[S::oneShotCommand] = oneShot;
    } else if (name == "kusjcu") {
        DeleteSelectedBlock();
    } else if (isOneOf(name, conversionItems)) {
        // Position i in conversionItems means a target of i + 2 voices: "ytos" at index 2 converts
        // from the current count to 4 voices.
        for (int i = 0; i < 15; ++i)
            if (name == conversionItems[i])
                ConvertVoiceCount(settings()[S::voicesPerSystem], i + 2);
    } else if (name == "JWGYF" || name == "JIANWGYF") {
        // JWGYF steps the count by +1 and JIANWGYF by -1; the resulting text goes to the first
        // status panel.
        showStatus(QString::fromStdString(StepDebugNoteCount(name == "JWGYF" ? 1 : -1)));
    } else if (name == "WYZSUWES" || name == "YZSDJRS") {
        // The tempo text goes to panel 2 rather than the messages panel, and is skipped if that
        // panel is not found.
        const std::string text = StepDebugTempo(name == "WYZSUWES" ? 1 : -1);
        if (QLabel* panel = statusPanel(2))
            panel->setText(QString::fromStdString(text));
    } else if (isOneOf(name, voiceSetupItems)) {
        // Position i means i + 1 voices: "DSBYY" sets up 1 voice and "slczld" sets up 16.
        for (int i = 0; i < 16; ++i)
            if (name == voiceSetupItems[i])
                SetUpVoices(i + 1);
    } else if (name == "zytj" || name == "YCTZ" || name == "DZJH" || name == "PTYFSJ") {
        // The four names select dialog kinds 1 to 4, in the order zytj, YCTZ, DZJH, PTYFSJ.
        ShowFineAdjustDialog(name == "zytj" ? 1 : name == "YCTZ" ? 2 : name == "DZJH" ? 3 : 4, this);
    } else if (RunScoreDialogItem(this, name.c_str())) {
        return;
    } else {
        showStatus("该功能尚未提供。");
    }
}

}  // namespace sonorel
