#include "commands/transport_keys.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "commands/key_handlers.h"
#include "commands/run_toolbar_command.h"
#include "marks/mark_services.h"
#include "model/play_speed.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "model/view_hooks.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/scheduler.h"
#include "playback/compile_pass.h"
#include "playback/play_cursors.h"
#include "playback/play_walk.h"
#include "playback/playback_engine.h"

namespace sonorel {
namespace {

const char* const PlayTip = "演奏乐曲";  // after a play; the window starts with "试听乐曲"
const char* const StopTip = "停止演奏";
const char* const PauseTip = "暂停演奏";
const char* const ResumeTip = "继续演奏";
const char* const PlayingStatus = "系统信息：正在演奏";
const char* const PausedStatus = "系统信息：演奏暂停";
const char* const WelcomeStatus = "系统信息：欢迎使用。";

// The main menus the lock disables; "M4" comes back even after a pause.
const std::array<const char*, 7> lockedMenus{"m1", "m3", "M4", "XXSZ", "xtxx", "nxzh", "AXBZ"};
// Buttons whose enabled state the lock keeps and gives back.
const std::array<const char*, 4> keptButtons{"a49", "a50", "a53", "a54"};
constexpr int paletteTabCount = 5;

// Reads the process clock at every reading, so a clock a test installs
// serves the engine too.
class ProcessClock final : public Clock {
public:
    std::int64_t nowMs() const override { return currentClock().nowMs(); }
    std::int64_t nowUs() const override { return currentClock().nowUs(); }
    bool realTime() const override { return currentClock().realTime(); }
};

struct Transport {
    ProcessClock clock;
    bool threaded = false;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<PlaybackEngine> engine;
    bool locked = false;
    bool menusHeld = false;  // a pause's unlock left the main menus locked
    int savedTab = -1;
    std::string startLineText;  // the start line of the play, for a resume's fresh walk
    std::array<bool, 4> savedButtons{};
    // Started steps waiting for the interface thread, latest per voice.
    std::mutex pendingMutex;
    std::vector<int> pendingSteps;
    bool flushPosted = false;
    std::shared_ptr<int> alive = std::make_shared<int>(0);

    Transport()
    {
        threaded = currentClock().realTime();
        scheduler = std::make_unique<Scheduler>(clock, [](std::uint32_t m) { midiOut().sendShort(m); });
        PlaybackEngine::Hooks hooks;
        hooks.send = [](std::uint32_t m) { midiOut().sendShort(m); };
        hooks.silence = [] { midiOut().silence(); };
        hooks.stepStarted = [this](int step) { queueStep(step); };
        hooks.ended = [this] { post([] { PlaybackEnded(); }); };
        engine = std::make_unique<PlaybackEngine>(*scheduler, clock, std::move(hooks));
        if (threaded)
            scheduler->start();
    }
    ~Transport()
    {
        engine.reset();
        scheduler.reset();
    }

    void post(std::function<void()> fn) const
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (threaded && app)
            QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
        else
            fn();  // a fake clock runs the engine on the interface thread
    }

    // Notices of started steps are coalesced: the interface thread takes the
    // latest step of every voice at once, however late it gets to them.
    void queueStep(int step)
    {
        const PlayStep s = engine->stepAt(step);
        {
            std::lock_guard lock(pendingMutex);
            if (pendingSteps.size() <= static_cast<std::size_t>(s.voice))
                pendingSteps.resize(static_cast<std::size_t>(s.voice) + 1, -1);
            pendingSteps[static_cast<std::size_t>(s.voice)] = step;
            if (flushPosted)
                return;
            flushPosted = true;
        }
        // The notice may run after this transport is gone (a test resets the
        // process state): it then does nothing.
        post([this, token = std::weak_ptr<int>(alive)] {
            if (token.lock())
                flushSteps();
        });
    }

    void flushSteps()
    {
        std::vector<int> steps;
        {
            std::lock_guard lock(pendingMutex);
            steps.swap(pendingSteps);
            flushPosted = false;
        }
        if (settings()[S::isPlaying] == 0 || engine->state() != PlaybackEngine::State::Playing)
            return;
        const int known = engine->stepCount();
        for (int step : steps) {
            if (step < 0 || step >= known)
                continue;
            FollowPlayStep(engine->stepAt(step));
        }
    }

    void dropPendingSteps()
    {
        std::lock_guard lock(pendingMutex);
        pendingSteps.clear();
    }
};

Transport& transport()
{
    return processState<Transport>();
}

long speedNow()
{
    const long v = playSpeed().value;
    return v > 0 ? v : 4;
}

int snapshotSpacing()
{
    const long long n = settings().whole(S::debugNoteCount);
    return n >= 5 && n <= 100 ? static_cast<int>(n) : 15;
}

void setMenu(const char* name, bool on)
{
    if (transportServices().setMenuEnabled)
        transportServices().setMenuEnabled(name, on);
}

void setCursorsVisible(bool on)
{
    if (transportServices().setCursorsVisible)
        transportServices().setCursorsVisible(on);
}

void setTimerRunning(bool on)
{
    if (transportServices().setTimerRunning)
        transportServices().setTimerRunning(on);
}

void refreshLineMarkers()
{
    if (playCursorServices().refreshLineMarkers)
        playCursorServices().refreshLineMarkers();
}

void resetView()
{
    settings()[S::firstVisibleLine] = 0;
    if (transportServices().resetView)
        transportServices().resetView();
}

std::string keyOf(int number)
{
    return "a" + std::to_string(number);
}

void showEditingButtons()
{
    ShowTransportButtonsIdle();
    toolBarModel().setIconGlyph("a3", PlayPicture);
    toolBarModel().setToolTip("a3", PlayTip);
    toolBarModel().setToolTip("a5", PauseTip);
    setTimerRunning(true);
}

// The score compiled as it stands now, to be walked as the play goes.
std::unique_ptr<PlayWalkStream> freshWalk(const std::string& startLineText)
{
    CompiledScore score = CompileScoreForPlayback();
    PlayWalkFrame frame = PlayWalkFrameFromScore(score, startLineText);
    return std::make_unique<PlayWalkStream>(std::move(score), std::move(frame));
}

void startPlay()
{
    SettingsArray& s = settings();
    refreshLineMarkers();
    const bool follow = s[S::followPlaybackOff] == 0;
    if (follow)
        resetView();
    RequestRedraw();
    const std::string text = transportServices().startLineText ? transportServices().startLineText() : std::string();
    transport().startLineText = text;
    std::unique_ptr<PlayWalkStream> walk = freshWalk(text);
    transport().dropPendingSteps();
    s[S::playCommand] = 0;
    setCursorsVisible(follow);
    s[S::isPlaying] = 1;
    s[S::playMode] = 2;
    LockUiForPlayback();
    ShowStatusText(PlayingStatus);
    ToolBarModel& m = toolBarModel();
    m.setEnabled("a3", true);
    m.setToolTip("a3", StopTip);
    m.setIconGlyph("a3", StopPicture);
    m.setToolTip("a5", PauseTip);
    m.setEnabled("a4", false);
    m.setEnabled("a5", true);
    if (follow)
        m.setEnabled("a6", false);
    setTimerRunning(false);
    playbackEngine().play(std::move(walk), static_cast<int>(speedNow()), snapshotSpacing());
}

void stopPlay()
{
    // A stop ends the play for good (a later play starts afresh): the walk goes.
    playbackEngine().stop();
    playbackEngine().release();
    transport().dropPendingSteps();
    SettingsArray& s = settings();
    s[S::isPlaying] = 0;
    s[S::playCommand] = 1;
    setCursorsVisible(false);
    UnlockUiAfterPlayback();
    resetView();
    showEditingButtons();
}

}  // namespace

TransportServices& transportServices()
{
    return processState<TransportServices>();
}

PlaybackEngine& playbackEngine()
{
    return *transport().engine;
}

int RunDuePlayback()
{
    Transport& t = transport();
    return t.threaded ? 0 : t.scheduler->runDue();
}

void LockUiForPlayback()
{
    Transport& t = transport();
    if (t.locked)
        return;
    t.locked = true;
    t.menusHeld = false;
    ToolBarModel& m = toolBarModel();
    for (const char* key : {"a1", "a2", "a3", "a4"})
        m.setEnabled(key, false);
    for (const char* menu : lockedMenus)
        setMenu(menu, false);
    for (std::size_t i = 0; i < keptButtons.size(); ++i) {
        const ToolButtonState* b = m.find(keptButtons[i]);
        t.savedButtons[i] = b ? b->enabled : true;
    }
    for (int k = 10; k <= 87; ++k)
        m.setEnabled(keyOf(k), false);
    t.savedTab = -1;
    SettingsArray& s = settings();
    for (int k = 0; k < paletteTabCount; ++k)
        if (s[S::commonPaletteShown + k] == 1) {
            RunToolbarCommand(keyOf(100 - k), 2);  // a second press closes the tab
            t.savedTab = k;
        }
}

void ShowTransportButtonsIdle()
{
    ToolBarModel& m = toolBarModel();
    m.setEnabled("a3", true);
    m.setEnabled("a4", true);
    m.setEnabled("a5", false);
    m.setEnabled("a6", false);
}

void UnlockUiAfterPlayback(bool forPause)
{
    Transport& t = transport();
    if (!t.locked) {
        // After a pause's unlock only the main menus are still held: the
        // stop gives them back; the buttons and the tab are back already.
        if (t.menusHeld && !forPause) {
            t.menusHeld = false;
            settings()[S::playMode] = 0;
            ShowStatusText(WelcomeStatus);
            for (const char* menu : lockedMenus)
                setMenu(menu, true);
            RequestRedraw();
        }
        return;
    }
    t.locked = false;
    t.menusHeld = forPause;
    settings()[S::playMode] = 0;
    ShowStatusText(WelcomeStatus);
    ToolBarModel& m = toolBarModel();
    m.setEnabled("a1", true);
    m.setEnabled("a2", true);
    setMenu("M4", true);
    if (!forPause) {
        for (const char* menu : lockedMenus)
            setMenu(menu, true);
        RequestRedraw();
    }
    for (int k = 10; k <= 87; ++k)
        m.setEnabled(keyOf(k), true);
    if (t.savedTab != -1)
        RunToolbarCommand(keyOf(100 - t.savedTab), 2);
    for (std::size_t i = 0; i < keptButtons.size(); ++i)
        m.setEnabled(keptButtons[i], t.savedButtons[i]);
}

bool UiLockedForPlayback()
{
    return transport().locked;
}

void PlayOrStop()
{
    if (settings()[S::isPlaying] != 0)
        stopPlay();
    else
        startPlay();
}

void ToggleFollow()
{
    SettingsArray& s = settings();
    s[S::followPlaybackOff] = s[S::followPlaybackOff] != 0 ? 0 : 1;
    ToolBarModel& m = toolBarModel();
    if (s[S::followPlaybackOff] != 0) {
        if (s[S::isPlaying] != 0) {
            m.setEnabled("a5", true);
            m.setEnabled("a6", true);
        }
        m.setPressed(0, "a4", true);
    } else {
        m.setEnabled("a5", false);
        m.setEnabled("a6", false);
        m.setPressed(0, "a4", false);
    }
}

void PauseOrResume()
{
    SettingsArray& s = settings();
    PlaybackEngine& e = playbackEngine();
    if (s[S::isPlaying] == 0) {
        midiOut().silence();
        return;
    }
    ToolBarModel& m = toolBarModel();
    if (e.state() == PlaybackEngine::State::Playing) {
        e.pause();
        transport().dropPendingSteps();
        s[S::playCommand] = 5;
        UnlockUiAfterPlayback(true);
        m.setEnabled("a6", true);
        m.setEnabled("a20", false);
        ShowStatusText(PausedStatus);
        setTimerRunning(true);
        m.setToolTip("a5", ResumeTip);
    } else if (e.state() == PlaybackEngine::State::Paused) {
        s[S::playCommand] = 0;
        LockUiForPlayback();
        s[S::playMode] = 2;
        ShowStatusText(PlayingStatus);
        m.setEnabled("a3", true);
        m.setEnabled("a5", true);
        m.setEnabled("a6", false);
        m.setToolTip("a5", PauseTip);
        setTimerRunning(false);
        e.setSpeed(static_cast<int>(speedNow()));
        // Edits made while paused are heard: the score is compiled afresh and
        // the play goes on from the same place in it.
        e.resume(freshWalk(transport().startLineText));
    }
}

void JumpBack()
{
    if (settings()[S::isPlaying] == 0)
        return;
    PlaybackEngine& e = playbackEngine();
    if (!e.jumpBack())
        return;
    refreshLineMarkers();
    PlacePlayCursors(e);
}

void PlaySpeedChanged(int speed)
{
    if (settings()[S::isPlaying] == 0)
        return;
    PlaybackEngine& e = playbackEngine();
    if (e.state() == PlaybackEngine::State::Playing)
        e.setSpeed(speed > 0 ? speed : 4);
}

void PlaybackEnded()
{
    if (playbackEngine().state() != PlaybackEngine::State::Ended)
        return;
    transport().dropPendingSteps();
    SettingsArray& s = settings();
    s[S::isPlaying] = 0;
    s[S::playCommand] = 0;
    s[S::playMode] = 1;
    setCursorsVisible(false);
    UnlockUiAfterPlayback();
    showEditingButtons();
    s[S::playMode] = 0;
    playbackEngine().release();
}

void RegisterTransportKeys()
{
    // A transport key is never remembered as the last input tool. The mark
    // is set again after the command: the palette-tab keys that the lock and
    // the unlock send run their own epilogue, which clears it.
    const auto transportKey = [](int number, void (*command)()) {
        SetKeyHandler(number, [command] {
            settings()[S::oneShotCommand] = 1;
            command();
            settings()[S::oneShotCommand] = 1;
        });
    };
    transportKey(3, PlayOrStop);
    transportKey(4, ToggleFollow);
    transportKey(5, PauseOrResume);
    transportKey(6, JumpBack);
    // A redraw while playing puts the cursors back where the engine stands.
    MarkServices& marks = markServices();
    marks.placePlayCursors = [] { PlacePlayCursors(playbackEngine()); };
    marks.restorePlaySnapshot = [] { PlacePlayCursors(playbackEngine()); };
}

}  // namespace sonorel
