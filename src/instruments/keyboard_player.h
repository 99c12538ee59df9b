#pragma once
// The electronic keyboard without its window: playing keys, the two sound
// modes, recording every performance into the two lists of
// keyboard_records.h, the accompaniment beat clock and the replay.
//
// Every message goes to the current MIDI output. The melody plays on
// channel 1 with the velocity of the accompaniment beat (pattern t, beat b:
// settings 884 + 4t + b) scaled by the volume; the drum on channel 9.
//
// Timing: the beat clock and the replay run on a Scheduler (scheduler.h):
// beat k at start + k * interval, replay message i at start + its recorded
// offset (pauses over 5 s shortened to 3 s). The beat tick runs on the
// scheduler's thread under this object's lock; what the window must see
// (the end of a replay) is handed to the `post` function of the view, which
// runs it on the interface thread. Do not call the scheduler while holding
// the lock.
//
// Mouse presses and computer keys come in separately (mousePress, keyDown,
// keyUp): a keystroke never counts as a click, and a click never as a key.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/scheduler.h"

namespace sonorel {

// The recording's time stamp now: program clock milliseconds counted from a
// base above 65535 (so a new recording behaves as an old file does: a
// replay rings out 3 s) and never 0 (0 ends a list).
std::int32_t RecordingTimeMs();

// The accompaniment velocity of beat b (0..4) of pattern t (1..4).
int BeatVelocity(int t, int b);

class KeyboardPlayer {
public:
    struct View {
        // A key to show lit or normal.
        std::function<void(int key, bool lit)> showLit;
        // The replay ended by itself (its caption goes back).
        std::function<void()> replayEnded;
        // Runs a function on the interface thread; empty: runs it at once.
        std::function<void(std::function<void()>)> post;
    };

    explicit KeyboardPlayer(Scheduler& scheduler);
    ~KeyboardPlayer();
    KeyboardPlayer(const KeyboardPlayer&) = delete;
    KeyboardPlayer& operator=(const KeyboardPlayer&) = delete;

    void setView(View view);

    // The keyboard loads: bar restarts at beat 1, held keys cleared, the beat clock starts.
    void load();
    // The keyboard unloads: beat clock and replay stop.
    void unload();

    // A mouse press on key 0..50.
    void mousePress(int key);
    // A computer key, by key code 0..255 (key_codes.h).
    void keyDown(int code);
    void keyUp(int code);
    // 自定键盘: switches the assignment mode.
    void toggleAssignment();

    // The sliders' change handling.
    void programSlider(int value);  // melodyProgram, or the drum note in drum mode
    void octaveSlider(int value);   // -3..3
    void transposeSlider(int value);
    void layoutSlider(int value);   // 1..4
    void patternSlider(int value);  // 1..4
    void panSlider(int value);      // 0..127
    void tempoSlider(int value);    // 20..500
    void volumeSlider(int value);   // 20..127
    // 伴奏开启 / 伴奏关闭.
    void toggleAccompaniment();
    // 清除余音: silences the output and sends the melody program again.
    void clearSound();
    // Pan on channels 0..15.
    static void sendPanAll(int pan);

    // The beat interval in force, in milliseconds.
    int beatIntervalMs() const;
    // One beat of the accompaniment (the beat clock calls it).
    void beatTick();

    // 乐曲重奏: starts replaying the message list. False when the list is
    // empty (nothing is sent and the replay has already ended).
    bool startReplay();
    // Stops a running replay: the program again, then the output silenced.
    void stopReplay();
    bool replaying() const;

private:
    void sendMelody(int status, int note, int velocity);
    void appendPress(int note, int code, std::int32_t time);
    void appendMessage(std::int32_t time, std::uint32_t message);
    void passToEntry(int note, int state);
    void startBeatClock();
    void stopBeatClock();
    void finishReplay(std::uint64_t generation);

    Scheduler& scheduler_;
    View view_;
    mutable std::mutex mutex_;
    bool held_[256] = {};
    std::map<int, int> soundingNote_;  // key code -> note its press sounded
    Scheduler::TaskId beatTask_ = 0;
    std::int64_t beatIntervalUs_ = 0;
    Scheduler::TaskId replayTask_ = 0;
    std::uint64_t replayGeneration_ = 0;
};

}  // namespace sonorel
