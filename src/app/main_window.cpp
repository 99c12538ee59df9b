/*
 * Builds the main window and wires it into the process-wide service tables that the rest of the
 * program calls. The constructor fills the app, view, file and dialog links with lambdas that
 * capture this, and the destructor clears each of them again. load lays out the window, prepares
 * the caches, menus and settings, and then starts the 56 ms timer whose timeout calls tick.
 * Closing goes through queryUnload, which may refuse. It then reaches unload, which runs once,
 * writes the settings, releases the instance slot and calls whenUnloaded_.
 */
#include "app/main_window.h"
#include "app/curve_dialog_links.h"
#include "app/keyboard_entry_links.h"
#include "app/settings_dialog_links.h"
#include "dialogs/settings_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>

#include "app/app_services.h"
#include "app/autosave.h"
#include "app/document.h"
#include "app/print_commands.h"
#include "app/drawing_links.h"
#include "app/file_commands.h"
#include "app/file_dialogs.h"
#include "app/midi_import_command.h"
#include "app/modified_check.h"
#include "app/playback_links.h"
#include "app/instance_lock.h"
#include "app/line_controls.h"
#include "app/score_dialog_links.h"
#include "app/dialog_editing_links.h"
#include "app/conversion_dialog_links.h"
#include "app/main_timer.h"
#include "app/option_menus.h"
#include "app/recent_files.h"
#include "app/score_canvas.h"
#include "app/settings_file.h"
#include "app/view_commands.h"
#include "model/drawing_state.h"
#include "model/view_hooks.h"
#include "model/midi_output.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "uitext/messages.h"

namespace sonorel {

MainWindow::MainWindow()
{
    setObjectName("Form1");
    setWindowTitle(messages().AppTitle);
    QString icon = QString::fromStdString(programDataDir() + "/sonorel.svg");
    setWindowIcon(QIcon(icon));

    buildCentralArea();
    buildStatusBar();
    buildMenus();
    buildToolBars();
    installViewServices();
    InstallPlaybackLinks(*this);

    AppServices& app = appServices();
    app.chooseFile = [this](const FileDialogRequest& r) { return ShowFileDialog(this, r); };
    viewHooks().redrawScore = [this] { redrawScore(); };
    viewHooks().showModified = [this] { updateCaption(); };
    new ModifiedCheck(this);
    app.markVoiceCount = [this] { markVoiceCount(); };
    app.documentChanged = [this] { updateCaption(); };
    app.showStatus = [this](const std::string& t) { showStatus(QString::fromStdString(t)); };
    // An opened score: the voice-count marks and its own background picture.
    ScoreFileServices& file = scoreFileServices();
    file.applyWindowSettings = [this] { markVoiceCount(); };
    file.showBackgroundPicture = [this](const std::string& path) { showBackgroundPicture(path); };
    // The canvas's drawing becomes Pic0, which LineControls measures text with. The destructor
    // clears Pic0 only while it still points here.
    drawingTargets().Pic0 = &canvas_->drawing();
    LinkMidiImport(this);

    timer_.setInterval(MainTimerIntervalMs);
    // The timer is set up here but not started; load starts it.
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    LinkSettingsDialogs(this);
    LinkCurveDialogs(canvas_);
    LinkKeyboardEntry(this);
    LinkScoreDialogs(this);
    LinkDialogsToEditing();
    LinkConversionDialog(this);
}

MainWindow::~MainWindow()
{
    releaseToolBars();
    LinkDrawingToWindow(nullptr);
    // Pic0 is left alone if something else has replaced it in the meantime.
    if (drawingTargets().Pic0 == &canvas_->drawing())
        drawingTargets().Pic0 = nullptr;
    AppServices& app = appServices();
    app.chooseFile = nullptr;
    viewHooks() = ViewHooks{};
    app.markVoiceCount = nullptr;
    app.documentChanged = nullptr;
    app.showStatus = nullptr;
    scoreFileServices().applyWindowSettings = nullptr;
    scoreFileServices().showBackgroundPicture = nullptr;
    UnlinkSettingsDialogs();
    LinkCurveDialogs(nullptr);
    LinkKeyboardEntry(nullptr);
    UnlinkScoreDialogs();
    LinkMidiImport(nullptr);
    LinkConversionDialog(nullptr);
}

void MainWindow::load()
{
    // The timer stays stopped during the start-up steps and is restarted at the end of load.
    timer_.stop();
    layoutWindow();
    // Six lines fit a canvas column of 15000 twips (1000 pixels) or more:
    // the column as the window's size lays it out, whatever the screen's size.
    drawingState().VisibleLines = canvasArea_->viewport()->width() * 15 < 15000 ? 4 : 6;
    callService(startupServices().buildGlyphCache, 0);
    selectDefaultTool();
    callService(viewServices().refreshStatusPanels);
    // From now on, changes to the recent-files list refresh the menu items.
    recentFilesChanged() = [this] { refreshRecentItems(); };
    Savefilelist();
    Initform(optionAccess());
    markVoiceCount();
    updateCaption();
    redrawScore();
    timer_.start();
}

void MainWindow::setTimerRunning(bool on)
{
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void MainWindow::showStatus(const QString& text)
{
    // Status text goes to panel 1, and it is dropped when that panel does not exist.
    if (QLabel* panel = statusPanel(1)) {
        panel->setText(text);
        panel->setToolTip(text);  // the whole message where the panel cuts it
    }
}

void MainWindow::updateCaption()
{
    setWindowTitle(QString::fromStdString(mainWindowCaption()));
}

QAction* MainWindow::menuItem(const std::string& name) const
{
    // Unknown names return nullptr; the map is not changed.
    auto it = menuItems_.find(name);
    return it == menuItems_.end() ? nullptr : it->second;
}

QAction* MainWindow::toolButton(const std::string& key) const
{
    auto it = buttons_.find(key);
    return it == buttons_.end() ? nullptr : it->second;
}

QToolBar* MainWindow::toolBar(int index) const
{
    auto it = toolBars_.find(index);
    return it == toolBars_.end() ? nullptr : it->second;
}

QLabel* MainWindow::statusPanel(int number) const
{
    auto it = panels_.find(number);
    return it == panels_.end() ? nullptr : it->second;
}

// QueryUnload: busy modes refuse, then the save question.
bool MainWindow::queryUnload()
{
    SettingsArray& s = settings();
    // Only playMode 2 counts as busy among the play modes.
    if (s.isOne(S::connectPointsMode) || s[S::playMode] == 2 || s.isOne(S::liveKeyboardInput) ||
        s.isOne(S::midiKeyboardInput)) {
        messageBox(messages().MsgCannotCloseNow.toStdString());
        return false;
    }
    // A cancelled question, or a save that failed, leaves everything as it
    // was: the windows that stand in for the editor still give it back.
    return AskToSave();
}

// Unload: close the MIDI output, remove the autosave copy (the save question
// was answered), write the settings file marked as a clean end.
void MainWindow::unload()
{
    if (unloaded_)
        return;
    // unloaded_ makes the body run only once, however many times unload is called.
    unloaded_ = true;
    timer_.stop();
    ClosePrintPreview();
    UnloadSettingsDialog();
    CloseMidiOut();
    // A copy that cannot be removed is only logged, and unloading goes on.
    if (!RemoveAutosaveCopy())
        qWarning("autosave copy not removed: %s", autosavePath().c_str());
    // A data folder refused since the last tick: why the settings stay unsaved.
    if (const std::string news = takeUserDataFolderNews(); !news.empty())
        messageBox(news + "。", BoxStyle::okOnly + BoxStyle::exclamation);
    SettingsArray& s = settings();
    // Settings are written only by the run that owns the session files.
    if (ownsSessionFiles()) {
        // A nonzero saveStateOption reloads the settings file before saving, which drops this
        // run's changes. The option itself is kept as it was during this run.
        if (s[S::saveStateOption] != 0) {
            // 保存状态 is off: the file keeps the options of the start of this run.
            float keep = s[S::saveStateOption];
            Loadini();
            s[S::saveStateOption] = keep;
        }
        std::string error;
        if (!Saveini(&error))
            messageBox("设置文件无法写入：" + error + "。本次运行改动的设置没有保存。",
                       BoxStyle::okOnly + BoxStyle::exclamation);
    }
    // closing is set before the instance slot is released and before the final callback runs.
    s[S::closing] = 1;
    ReleaseInstanceSlot();
    if (whenUnloaded_)
        whenUnloaded_();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Once the window is unloaded, a later close is accepted without asking again.
    if (unloaded_ || queryUnload()) {
        unload();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The window layout is redone after every resize.
    layoutWindow();
}

}  // namespace sonorel
