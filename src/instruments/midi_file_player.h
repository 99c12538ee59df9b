#pragma once
// The jukebox's media player: plays one standard MIDI file at a time on the
// program's one MIDI output, through the timing scheduler (platform/
// scheduler.h) on the program clock. It opens a file by its path (read
// whole, never parsed by anything but midi_timeline.h), plays, pauses,
// stops and closes, and tells its state and the last error. Stopping,
// pausing and closing silence the output. A song that has played to its
// end is stopped and plays again from the top.
//
// Used from the interface thread; the scheduler may send from its thread.

#include <cstdint>
#include <string>

#include "instruments/midi_timeline.h"
#include "platform/scheduler.h"

namespace sonorel {

enum class PlayerState { notOpen, stopped, playing, paused };

// Error numbers of the player (0 = none); JukeboxErrorText gives their texts.
namespace PlayerError {
inline constexpr int none = 0;
inline constexpr int invalidFile = 1;  // the path names no regular readable file
inline constexpr int notMidi = 2;      // the bytes are not a song the player reads
inline constexpr int noOutput = 3;     // the MIDI output is not open
inline constexpr int notOpen = 4;      // play or pause with no song open
}  // namespace PlayerError

class MidiFilePlayer {
public:
    explicit MidiFilePlayer(Scheduler& scheduler);
    ~MidiFilePlayer();
    MidiFilePlayer(const MidiFilePlayer&) = delete;
    MidiFilePlayer& operator=(const MidiFilePlayer&) = delete;

    // Closes what is open, then opens the file (stopped at the top). Returns
    // the error number; after a failure nothing is open.
    int open(const std::string& path);
    // The same with the file's bytes (the path is only remembered).
    int openBytes(const std::string& path, MidiBytes bytes);
    // Plays from where the song stands (the top, or where a pause left it).
    int play();
    // Stops where the song stands and silences; play() goes on from there.
    int pause();
    // Stops, silences and goes back to the top.
    int stop();
    // Stops, silences and forgets the song.
    void close();

    PlayerState state() const;
    bool isOpen() const { return open_; }
    // The path of the open song (empty when none is open).
    const std::string& fileName() const { return path_; }
    // The error of the last call that failed (0 after a call that succeeded).
    int errorCode() const { return error_; }
    const MidiTimeline& timeline() const { return timeline_; }

private:
    // Cancels the scheduled messages and keeps where the song stood.
    void halt();
    int fail(int error);

    Scheduler& scheduler_;
    MidiTimeline timeline_;
    std::string path_;
    bool open_ = false;
    bool playing_ = false;  // started and not halted since
    bool paused_ = false;
    Scheduler::TaskId task_ = 0;
    std::int64_t startUs_ = 0;     // clock time of the song's top while playing
    std::int64_t positionUs_ = 0;  // song time where a pause left it
    int error_ = PlayerError::none;
};

}  // namespace sonorel
