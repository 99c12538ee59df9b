#pragma once
// The main window's 56-ms timer. Each tick, in this order:
//  1. while an input mode is on (real-time keyboard or MIDI-keyboard
//     entry) it moves the input cursor, counts the autosave tick and sends
//     a due note-off, and nothing else;
//  2. sets the page step of the line scroll bar;
//  3. counts the tick and writes the autosave copy every 2600 ticks while
//     安全保护 is on;
//  4. steps the tips marquee in the title bar (only after an online tips
//     list, for its first tip);
//  5. sends the delayed note-off of a note sounded by note entry.

#include <cstdint>
#include <functional>
#include <string>

namespace sonorel {

inline constexpr int MainTimerIntervalMs = 56;
inline constexpr long long AutosaveIntervalTicks = 2600;
inline constexpr int MarqueeStepMs = 500;
inline constexpr int MarqueeWidth = 45;

struct MainTimerState {
    long long timerTicks = 0;  // ticks that reached the autosave step
    long long autosaveInterval = AutosaveIntervalTicks;
    std::int64_t lastMarqueeStep = 0;
};
MainTimerState& mainTimerState();

// The note-off that note entry leaves for the timer: sent on the first tick
// later than soundedAtMs + lengthMs (noteOffPending 0 while it is due).
struct DelayedNoteOff {
    bool stored = false;
    std::uint32_t message = 0;
    std::int64_t soundedAtMs = 0;
    std::int64_t lengthMs = 0;
};
DelayedNoteOff& delayedNoteOff();
// Stores a note-off for the timer and marks it due.
void ScheduleNoteOff(std::uint32_t message, std::int64_t soundedAtMs, std::int64_t lengthMs);

// What a tick does on the window.
struct MainTimerHooks {
    std::function<void()> moveInputCursor;
    std::function<void(int lines)> setPageStep;
    // Writes the autosave copy.
    std::function<void()> autosave;
    std::function<void(const std::string& caption)> setCaption;
    // True while real-time numbered input is on (besides the settings flags).
    std::function<bool()> liveInputOn;
};

void MainTimerTick(const MainTimerHooks& hooks);

// The title-bar text of one marquee step: the title, 11 blanks, the fill
// run from character `width` on, then up to `width` characters of `tip`
// from character `pos` + 1 on.
std::string MarqueeCaption(const std::string& title, const std::string& tip, int pos, int width);

}  // namespace sonorel
