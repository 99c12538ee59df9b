#include "app/startup.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "app/about_window.h"
#include "app/app_services.h"
#include "instruments/jukebox_window.h"
#include "instruments/keyboard_entry.h"
#include "app/autosave.h"
#include "app/crash_copies.h"
#include "app/document.h"
#include "app/drawing_links.h"
#include "app/measure_links.h"
#include "app/file_commands.h"
#include "app/instance_lock.h"
#include "app/leftover_files.h"
#include "app/main_window.h"
#include "app/midi_startup.h"
#include "app/settings_file.h"
#include "app/startup_decision.h"
#include "app/test_hooks.h"
#include "app/tips_fetch.h"
#include "app/tool_icons.h"
#include "app/view_commands.h"
#include "model/link_settings.h"
#include "model/online_tips.h"
#include "model/cell_ops.h"
#include "model/layout_metrics.h"
#include "model/new_score.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "model/startup_services.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "render/drawing_services.h"
#include "render/program_fonts.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

std::string text(const QString& s)
{
    return s.toStdString();
}

void newEmptyScore()
{
    // Until the new-score wizard chooses, a new score is a numbered one.
    SetVoiceKinds(1);
    ResetScoreDefaults();
    callService(appServices().addBarLines);
    CalcLineExtents();
    SetLineScroll(0, static_cast<int>(settings().whole(S::lastLineIndex)) + 1);
}

// Says where a copy that was not reopened is now (or that it stayed).
void tellCopyKeptAside(MainWindow& window, const KeptAsideCopy& kept, std::string why)
{
    if (why.ends_with("。"))
        why.resize(why.size() - std::string("。").size());
    const std::string where = kept.ok ? "，已保留为：" : "，无法改名保留（" + kept.reason + "），仍在：";
    window.showStatus(QString::fromStdString(why + where + kept.path));
    std::string told = why + where + "\n" + kept.path;
    if (!kept.ok)
        told += kept.autosavesTo.empty() ? "\n本次运行不自动保存，以免覆盖它。"
                                         : "\n本次运行自动保存到：\n" + kept.autosavesTo;
    messageBox(told);
}

// True when the start named the entry `path` of the data folder among
// another user's (ForeignDataEntriesText).
bool namedAsForeign(const std::string& path)
{
    const std::string dir = userDataDir() + "/";
    const std::vector<std::string> foreign = foreignDataEntries();
    return path.starts_with(dir) &&
           std::find(foreign.begin(), foreign.end(), path.substr(dir.size())) != foreign.end();
}

}  // namespace

bool TakeInstanceSlot()
{
    AcquireInstanceSlot();
    if (!anotherCopyRuns())
        return true;
    int answer = messageBox(text(messages().MsgSecondInstance),
                            BoxStyle::yesNo + BoxStyle::exclamation + BoxStyle::defaultButton2, "系统检测信息");
    if (answer == BoxAnswer::yes)
        return true;
    ReleaseInstanceSlot();
    return false;
}

std::string UnkeptFilesStatus()
{
    // A later slot taken only because an earlier lock file is not the
    // user's own: the run is not the first copy, which alone keeps the
    // settings, and the user learns why.
    if (instanceSlot() > 0 && !anotherCopyRuns() && !passedOverLockFile().empty())
        return "本次运行不保存设置：" + passedOverText() +
               "。用户数据文件夹" + userDataDir() + "最好只让您自己写入";
    if (instanceSlot() >= 0)
        return {};
    return "本次运行不保存设置，也不自动保存乐谱：" + instanceSlotProblem();
}

void OpenFirstContent(MainWindow& window, const std::string& commandLinePath)
{
    StartupFacts facts;
    facts.commandLinePath = commandLinePath;
    facts.previousRunEnded = !settings().isOne(S::sessionRunningMarker);
    facts.autosaveOn = settings().autosaveOn();
    facts.ownsSessionFiles = ownsSessionFiles();
    facts.autosaveExists = AutosaveCopyExists();
    FirstContent first = ChooseFirstContent(facts);
    // A copy on disk that this start does not reopen is an earlier run's
    // unsettled work: it goes aside under a name of its own, so that this
    // run's autosave cannot replace it and no later start takes it for this
    // run's. A run without a slot of its own sees slot 0's copy and leaves it.
    if (first != FirstContent::recoverAutosave && facts.autosaveExists && ownsAutosavePath())
        tellCopyKeptAside(window, KeepAutosaveCopyAside(), "上次运行自动保存的乐谱这次没有打开");
    if (first == FirstContent::recoverAutosave) {
        const std::string copy = autosavePath();
        const std::string written = CopyWrittenTime(copy);
        ScoreFileResult result = RecoverAutosave();
        if (!result) {
            // An ordinary start from here on.
            newEmptyScore();
            first = FirstContent::newScore;
        }
        window.redrawScore();
        window.updateCaption();
        if (result)
            messageBox(RecoveredCopyText(copy, written));
        else
            tellCopyKeptAside(window, KeepAutosaveCopyAside(),
                              "上次没有正常退出，但无法取回自动保存的乐谱：" + result.reason);
    }
    // A name of this run's copy that holds no copy of the program's (another
    // user's file, a file with a second name) is left as it is: this run
    // autosaves beside it. Another user's entries the start named already.
    if (ownsAutosavePath())
        if (const std::string told = AutosaveBesideUnownedCopy(); !told.empty()) {
            window.showStatus(QString::fromStdString(told));
            if (!namedAsForeign(autosavePath()))
                messageBox(told + "。");
        }
    // Every other copy that runs killed left and none runs holds now (of
    // further copies of the program, or written aside): named, with its time.
    if (const std::vector<OtherCrashCopy> others = SettleOtherCrashCopies(); !others.empty()) {
        window.showStatus(QString::fromStdString("另有" + std::to_string(others.size()) +
                                                 "份没有打开的自动保存乐谱，第一份在：" + others.front().path));
        messageBox(OtherCrashCopiesText(others));
    }
    MarkStartSettledCopies();
    switch (first) {
    case FirstContent::commandLineScore:
        OpenScorePath(commandLinePath);
        break;
    case FirstContent::recoverAutosave:
        break;
    case FirstContent::newScore:
        // The same sequence as 开始新曲, without the save question.
        if (appServices().showNewScoreWizard) {
            StartNewScore();
            window.redrawScore();
        }
        break;
    }
    window.updateCaption();
}

std::unique_ptr<MainWindow> Main(const std::vector<std::string>& arguments)
{
    // 1. Texts, fonts and icons.
    SetMessageTexts();
    InstallTestHooks();
    layoutMetrics().DefaultFontName = "宋体";
    layoutMetrics().DefaultHeavyFontName = "黑体";
    EnsureIconTheme();
    InstallDrawingServices();
    LinkDrawingServices();
    LinkMeasureServices();
    drawingServices().showMessage = [](const QString& t) { messageBox(t.toStdString()); };
    if (!RegisterProgramFonts())
        qWarning("the music font could not be loaded; music symbols show their code numbers");

    // 5. The splash, the running copy and the MIDI output.
    auto splash = std::make_unique<AboutWindow>();
    splash->show();
    QApplication::processEvents();
    if (!TakeInstanceSlot())
        return nullptr;
    ClearLeftoverTemporaryFiles();
    MidiStartup midi = StartMidiOutput();
    InitZoom();

    // 6, 7. Program state and the settings file, marked as running.
    InstallJukeboxServices();
    InitializeProgram();
    FillTips();
    LoadLinkSettings();
    Loadini();
    auto window = std::make_unique<MainWindow>();
    LinkDrawingToWindow(window.get());
    InstallKeyboardWindowHooks(window.get());
    window->markVoiceCount();
    std::string settingsProblem;
    if (ownsSessionFiles()) {
        std::string error;
        // Another user's settings files are named once, with the other
        // entries of his (ForeignDataEntriesText).
        if (!Saveini1(&error) && isUsersOwnDataEntry(userDataFile(SettingsFileName)) &&
            isUsersOwnDataEntry(userDataFile(MoreSettingsFileName)))
            settingsProblem = "设置文件无法写入：" + error;
    }

    // 8. An empty score.
    newEmptyScore();

    // 9. Show the window, close the splash, start the timer. Maximised (without
    // a window manager to do it, the screen's size) before it loads: the load
    // counts the lines the canvas has room for.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    window->load();
    splash.reset();
    // The window takes the keys: a window manager does that for a new window;
    // without one (a bare X server) no window would be active and no menu
    // shortcut would work until a click.
    window->activateWindow();
    if (!midi.status.empty())
        window->showStatus(QString::fromStdString(midi.status));
    if (!linkSettings().problems.empty())
        window->showStatus(QString::fromStdString(std::string(LinkSettingsFileName) + "：" +
                                                  linkSettings().problems.front()));
    // What this run cannot keep is told once in a box as well: the status
    // row cuts a long text off, and the next message replaces it.
    for (const std::string& problem : {UnkeptFilesStatus(), ForeignDataEntriesText(), settingsProblem}) {
        if (problem.empty())
            continue;
        window->showStatus(QString::fromStdString(problem));
        messageBox(problem + "。");
    }
    // The tips list, when the user set its address: off the start-up path.
    StartTipsFetch(window.get());

    // 10. The first content.
    OpenFirstContent(*window, CommandLineScorePath(arguments));
    TestHooksAfterStartup();
    window->updateCaption();
    return window;
}

}  // namespace sonorel
