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
    // Locks (true) or unlocks (false) the menus and the tools the play locks.
    std::function<void(bool locked)> lockInterface;
    // A step started at this column and line (cursor and following).
    std::function<void(int voice, int column, int line)> stepStarted;
    // Runs a function on the interface thread (default: a queued call on the
    // application object).
    std::function<void(std::function<void()>)> postToUi;
};
TransportServices& transportServices();

// Registers "a3" .. "a6" with the key table.
void RegisterTransportKeys();

// The transport commands (also what the keys run).
void PlayOrStop();
void ToggleFollow();
void PauseOrResume();
void JumpBack();
// Called on the interface thread when the engine reports the end.
void PlaybackEnded();

// The interface lock; a second unlock without a lock does nothing.
void LockUiForPlayback();
void UnlockUiAfterPlayback();
bool UiLockedForPlayback();

// The engine of the process (created on first use, on the steady clock).
PlaybackEngine& playbackEngine();

}  // namespace sonorel
