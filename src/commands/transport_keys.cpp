#include "commands/transport_keys.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <memory>

#include "commands/key_handlers.h"
#include "model/play_speed.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/scheduler.h"
#include "playback/compile_pass.h"
#include "playback/play_walk.h"
#include "playback/playback_engine.h"

namespace sonorel {
namespace {

const char* const PlayTip = "试听乐曲";
const char* const StopTip = "停止演奏";
const char* const PauseTip = "暂停演奏";
const char* const ResumeTip = "继续演奏";
const char* const PlayingStatus = "系统信息：正在演奏";
const char* const PausedStatus = "系统信息：演奏暂停";

void post(std::function<void()> fn)
{
    if (transportServices().postToUi) {
        transportServices().postToUi(std::move(fn));
        return;
    }
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

struct Transport {
    SteadyClock clock;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<PlaybackEngine> engine;
    bool locked = false;

    Transport()
    {
        scheduler = std::make_unique<Scheduler>(clock, [](std::uint32_t m) { midiOut().sendShort(m); });
        PlaybackEngine::Hooks hooks;
        hooks.send = [](std::uint32_t m) { midiOut().sendShort(m); };
        hooks.silence = [] { midiOut().silence(); };
        hooks.stepStarted = [this](int step) {
            const PlayStep s = engine->walk().steps[static_cast<std::size_t>(step)];
            post([s] {
                if (settings()[S::followPlaybackOff] != 0)
                    return;
                if (transportServices().stepStarted)
                    transportServices().stepStarted(s.voice, s.column, s.line);
            });
        };
        hooks.ended = [] { post([] { PlaybackEnded(); }); };
        engine = std::make_unique<PlaybackEngine>(*scheduler, clock, std::move(hooks));
        scheduler->start();
    }
    ~Transport()
    {
        engine.reset();
        scheduler.reset();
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

void showEditingButtons()
{
    ToolBarModel& m = toolBarModel();
    m.setToolTip("a3", PlayTip);
    m.setToolTip("a5", PauseTip);
    m.setEnabled("a4", true);
    m.setEnabled("a5", false);
    m.setEnabled("a6", false);
}

void startPlay()
{
    SettingsArray& s = settings();
    const CompiledScore score = CompileScoreForPlayback();
    const std::string text = transportServices().startLineText ? transportServices().startLineText() : std::string();
    PlayWalk walk = WalkScore(score, PlayWalkFrameFromScore(score, text));
    s[S::isPlaying] = 1;
    s[S::playMode] = 2;
    s[S::playCommand] = 0;
    LockUiForPlayback();
    ToolBarModel& m = toolBarModel();
    m.setToolTip("a3", StopTip);
    m.setToolTip("a5", PauseTip);
    m.setEnabled("a4", false);
    m.setEnabled("a5", true);
    m.setEnabled("a6", false);
    ShowStatusText(PlayingStatus);
    playbackEngine().play(std::move(walk), static_cast<int>(speedNow()), snapshotSpacing());
}

void stopPlay()
{
    playbackEngine().stop();
    SettingsArray& s = settings();
    s[S::isPlaying] = 0;
    s[S::playMode] = 0;
    s[S::playCommand] = 1;
    UnlockUiAfterPlayback();
    showEditingButtons();
    ShowStatusText("");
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

void LockUiForPlayback()
{
    Transport& t = transport();
    if (t.locked)
        return;
    t.locked = true;
    if (transportServices().lockInterface)
        transportServices().lockInterface(true);
}

void UnlockUiAfterPlayback()
{
    Transport& t = transport();
    if (!t.locked)
        return;
    t.locked = false;
    if (transportServices().lockInterface)
        transportServices().lockInterface(false);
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
    const bool follow = s[S::followPlaybackOff] == 0;
    const bool playing = s[S::isPlaying] != 0;
    toolBarModel().setEnabled("a5", follow && playing);
    toolBarModel().setEnabled("a6", follow && playing && playbackEngine().state() == PlaybackEngine::State::Paused);
}

void PauseOrResume()
{
    SettingsArray& s = settings();
    PlaybackEngine& e = playbackEngine();
    if (s[S::isPlaying] == 0) {
        midiOut().silence();
        return;
    }
    if (e.state() == PlaybackEngine::State::Playing) {
        e.pause();
        s[S::playCommand] = 5;
        s[S::playMode] = 0;
        UnlockUiAfterPlayback();
        toolBarModel().setToolTip("a5", ResumeTip);
        toolBarModel().setEnabled("a6", true);
        ShowStatusText(PausedStatus);
    } else if (e.state() == PlaybackEngine::State::Paused) {
        e.setSpeed(static_cast<int>(speedNow()));
        e.resume();
        s[S::playCommand] = 0;
        s[S::playMode] = 2;
        LockUiForPlayback();
        toolBarModel().setToolTip("a5", PauseTip);
        toolBarModel().setEnabled("a6", false);
        ShowStatusText(PlayingStatus);
    }
}

void JumpBack()
{
    if (settings()[S::isPlaying] == 0)
        return;
    PlaybackEngine& e = playbackEngine();
    if (!e.jumpBack())
        return;
    const int step = e.currentStep(1);
    if (step >= 0 && transportServices().stepStarted) {
        const PlayStep& s = e.walk().steps[static_cast<std::size_t>(step)];
        transportServices().stepStarted(s.voice, s.column, s.line);
    }
}

void PlaybackEnded()
{
    if (playbackEngine().state() != PlaybackEngine::State::Ended)
        return;
    SettingsArray& s = settings();
    s[S::isPlaying] = 0;
    s[S::playMode] = 1;
    s[S::playCommand] = 0;
    UnlockUiAfterPlayback();
    showEditingButtons();
    ShowStatusText("");
    s[S::playMode] = 0;
}

void RegisterTransportKeys()
{
    SetKeyHandler(3, [] { PlayOrStop(); });
    SetKeyHandler(4, [] { ToggleFollow(); });
    SetKeyHandler(5, [] { PauseOrResume(); });
    SetKeyHandler(6, [] { JumpBack(); });
}

}  // namespace sonorel
