#pragma once
// The transport keys: "a3" play / stop, "a4" follow the music on or off,
// "a5" pause / resume, "a6" jump back (while paused), and the interface
// lock while a score plays.
//
// The notes go out from the playback engine on the timing thread; the
// interface thread only changes the engine's state and receives its notices
// (step started, end reached), posted to it.

#include <functional>
#include <string>

namespace sonorel {

class PlaybackEngine;

// What the window connects (all optional).
struct TransportServices {
    // The text of the start-line box.
    std::function<std::string()> startLineText;
    // Enables or disables one of the main menus by its name ("m1", "m3",
    // "M4", "XXSZ", "xtxx", "nxzh", "AXBZ").
    std::function<void(const std::string& menu, bool enabled)> setMenuEnabled;
    // Shows or hides the play cursors (the line markers).
    std::function<void(bool shown)> setCursorsVisible;
    // Runs (true) or stops (false) the main window's timer.
    std::function<void(bool running)> setTimerRunning;
    // Puts the view back on the first line (scroll bar and shown lines).
    std::function<void()> resetView;
};
TransportServices& transportServices();

// The pictures "a3" shows (its ToolButtonState::iconGlyph): play, and stop
// from the start of a play until it ends or is stopped.
inline constexpr int PlayPicture = 3, StopPicture = 73;

// Registers "a3" .. "a6" with the key table; none of them is remembered as
// the last input tool.
void RegisterTransportKeys();

// The transport commands (also what the keys run).
void PlayOrStop();
void ToggleFollow();
void PauseOrResume();
void JumpBack();
// Called on the interface thread when the engine reports the end.
void PlaybackEnded();

// The speed slider moved (4 = normal speed): a running play changes speed
// at once, from where it is.
void PlaySpeedChanged(int speed);

// The interface lock: disables save, open, play and follow, the main menus
// and the command buttons "a10".."a87", and closes an open palette tab; the
// unlock gives back what the lock took (buttons that were disabled before
// stay disabled, the tab opens again). After a pause's unlock the main
// menus other than "M4" stay disabled. A second unlock without a lock does
// nothing.
void LockUiForPlayback();
void UnlockUiAfterPlayback(bool forPause = false);
// The transport buttons after a mode ends: play and follow usable, pause and jump back not.
void ShowTransportButtonsIdle();
bool UiLockedForPlayback();

// The engine of the process (created on first use, on the process clock:
// with a real clock it sends from its timing thread, with a fake clock the
// test moves the clock and calls RunDuePlayback()).
PlaybackEngine& playbackEngine();
// Runs what is due on a fake clock; returns the events run.
int RunDuePlayback();

}  // namespace sonorel
