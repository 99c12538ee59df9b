/*
 * Carries out the main window's periodic tick and keeps the process-wide state it needs.
 * MainTimerTick reaches the window only through MainTimerHooks and skips any hook that is empty.
 * It reads and writes the shared settings array for the marquee and note-off flags.
 * ScheduleNoteOff stores a note-off, and noteOffStep sends it once its time has passed. The
 * marquee moves the caption one step at a time through MarqueeCaption.
 */
#include "app/main_timer.h"

#include <QString>
#include <algorithm>
#include <random>

#include "model/layout_coordinates.h"
#include "model/process_state.h"
#include "model/recent_lists.h"
#include "model/settings.h"
#include "model/utf8_length.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// Marquee fields of the settings without a name of their own elsewhere.
constexpr int marqueeWidthField = 1025;
constexpr int marqueeTipField = 1026;
constexpr int builtInTipCount = 33;

bool inputModeOn(const MainTimerHooks& hooks)
{
    // Any one of three sources counts: the liveInputOn hook, or either keyboard-input setting
    // being one.
    const SettingsArray& s = settings();
    return (hooks.liveInputOn && hooks.liveInputOn()) || s.isOne(S::liveKeyboardInput) ||
           s.isOne(S::midiKeyboardInput);
}

void setPageStep(const MainTimerHooks& hooks)
{
    if (!hooks.setPageStep)
        return;
    const SettingsArray& s = settings();
    // With scrolling by voices and more than four voices per system, the step is voices().
    // Otherwise it is the shown line count, and a count of 0 leaves the step unchanged.
    if (s.isOne(S::scrollByVoices) && s[S::voicesPerSystem] > 4) {
        hooks.setPageStep(s.voices());
        return;
    }
    long lines = CurrentLineCount();
    if (lines != 0)
        hooks.setPageStep(static_cast<int>(lines));
}

void autosaveStep(const MainTimerHooks& hooks)
{
    MainTimerState& t = mainTimerState();
    ++t.timerTicks;
    // A non-positive interval falls back to 2600 ticks, which also keeps the modulo from dividing
    // by zero. At 56 ms per tick, 2600 ticks are 145.6 seconds.
    long long interval = t.autosaveInterval > 0 ? t.autosaveInterval : AutosaveIntervalTicks;
    if (t.timerTicks % interval == 0 && settings().autosaveOn() && hooks.autosave)
        hooks.autosave();
}

std::string tipText(long long index)
{
    const auto& tips = tipsTable().tips;
    // An index outside the table gives an empty string.
    if (index < 0 || index >= static_cast<long long>(tips.size()))
        return {};
    return tips[static_cast<std::size_t>(index)];
}

void marqueeStep(const MainTimerHooks& hooks, std::int64_t now)
{
    SettingsArray& s = settings();
    MainTimerState& t = mainTimerState();
    s[S::marqueeInterval] = 0;
    // Nothing happens without the online-tips flag, or until more than 500 ms have passed since
    // the last step. lastMarqueeStep is updated only when a step is taken.
    if (!s.isOne(S::onlineTipsPresent) || now - t.lastMarqueeStep <= MarqueeStepMs)
        return;
    // The shown width grows by one per step up to 45; after that the start position advances, so
    // the tip first slides in and then scrolls.
    s[marqueeWidthField] += 1;
    if (s[marqueeWidthField] > MarqueeWidth) {
        s[marqueeWidthField] = MarqueeWidth;
        s[S::marqueePos] += 1;
        // Once the position passes the text length, the marquee resets and clears
        // onlineTipsPresent, which stops later steps. It then picks a tip from 1 to 33 with a
        // generator seeded from the current time.
        if (s[S::marqueePos] > s[S::marqueeTextLength]) {
            // The tip has passed: pick another for the caption to keep, and stop.
            s[S::marqueePos] = 0;
            s[marqueeWidthField] = 1;
            s[S::onlineTipsPresent] = 0;
            std::mt19937 random(static_cast<unsigned>(now));
            int tip = std::uniform_int_distribution<int>(1, builtInTipCount)(random);
            s[marqueeTipField] = static_cast<float>(tip);
            s[S::marqueeTextLength] = static_cast<float>(Utf8CharacterCount(tipText(tip)));
        }
    }
    if (hooks.setCaption) {
        hooks.setCaption(MarqueeCaption(messages().AppTitle.toStdString(), tipText(s.whole(marqueeTipField)),
                                        static_cast<int>(s.whole(S::marqueePos)),
                                        static_cast<int>(s.whole(marqueeWidthField))));
    }
    t.lastMarqueeStep = now;
}

void noteOffStep()
{
    DelayedNoteOff& pending = delayedNoteOff();
    if (!settings().noteOffDue() || !pending.stored)
        return;
    // The note-off is sent on the first tick strictly after soundedAtMs + lengthMs, and
    // noteOffPending 1 then marks it as no longer due.
    if (nowMs() > pending.soundedAtMs + pending.lengthMs) {
        midiOut().sendShort(pending.message);
        settings()[S::noteOffPending] = 1;
    }
}

}  // namespace

MainTimerState& mainTimerState()
{
    return processState<MainTimerState>();
}

DelayedNoteOff& delayedNoteOff()
{
    return processState<DelayedNoteOff>();
}

void ScheduleNoteOff(std::uint32_t message, std::int64_t soundedAtMs, std::int64_t lengthMs)
{
    // A note-off that is still waiting is replaced.
    delayedNoteOff() = {true, message, soundedAtMs, lengthMs};
    settings()[S::noteOffPending] = 0;
}

void MainTimerTick(const MainTimerHooks& hooks)
{
    // While an input mode is on, the page step and the marquee are skipped.
    if (inputModeOn(hooks)) {
        if (hooks.moveInputCursor)
            hooks.moveInputCursor();
        // The last typed note still stops after its length, and the copy is still kept.
        autosaveStep(hooks);
        noteOffStep();
        return;
    }
    setPageStep(hooks);
    autosaveStep(hooks);
    marqueeStep(hooks, nowMs());
    noteOffStep();
}

std::string MarqueeCaption(const std::string& title, const std::string& tip, int pos, int width)
{
    // The width is clamped to 1..45 and pos to at least 0. The fill supplies 46 - width
    // characters, so the caption keeps its length while the tip grows: width 1 gives 45 fill
    // characters and 1 tip character, and width 45 gives 1 and 45.
    width = std::clamp(width, 1, MarqueeWidth);
    pos = std::max(pos, 0);
    // The fill run: 45 characters of a private-use code point.
    QString fill(MarqueeWidth, QChar(0xE068));
    QString text = QString::fromStdString(tip);
    QString caption = QString::fromStdString(title) + QString(11, u' ') + fill.mid(width - 1) + text.mid(pos, width);
    return caption.toStdString();
}

}  // namespace sonorel
