/*
 * Plays the electronic keyboard: mouse presses and computer keys become MIDI note messages. These
 * are recorded into keyboardRecords as presses and messages with millisecond stamps. A
 * scheduler-driven beat clock sends the accompaniment drum and advances the beat indices that set
 * melody velocities. Recorded messages can be replayed through scheduler_.sendAt, with long pauses
 * shortened. Most state lives in the shared settings array, guarded by mutex_. The view_ callbacks
 * are copied under the lock and called after it is released.
 */
#include "instruments/keyboard_player.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "instruments/keyboard_files.h"
#include "instruments/keyboard_keys.h"
#include "instruments/live_entry_hooks.h"
#include "model/cell_ops.h"
#include "model/keyboard_records.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

// The melody statuses carry channel nibble 1 (the second MIDI channel); 0x99 is note on for
// channel 10, the General MIDI drum channel.
constexpr int MelodyNoteOn = 0x91, MelodyNoteOff = 0x81, MelodyProgram = 0xC1;
constexpr int DrumNoteOn = 0x99;
constexpr int ControlChange = 0xB0, PanController = 10;
// A recording's first stamp: above 65535 (see RecordingTimeMs).
constexpr std::int64_t StampBase = 100000;

struct StampOrigin {
    // Set on the first RecordingTimeMs call, which fixes originMs; later stamps count from it.
    bool set = false;
    std::int64_t originMs = 0;
};

std::mutex& stampMutex()
{
    static std::mutex m;
    return m;
}

bool validNote(int note)
{
    return note >= 0 && note <= 127;
}

int whole(long long field)
{
    return static_cast<int>(settings().whole(field));
}

// truncate(velocity(t, b) * keyboardVelocityScale), on the note's beat field.
// Before the first beat the indices are 0; notes then take beat 1 (the
// table's beat-0 places are not velocities and would make them silent).
int melodyVelocity(long long beatField)
{
    const SettingsArray& s = settings();
    const int beat = std::max(1, whole(beatField));
    double v = BeatVelocity(whole(S::accompanimentBeatType), beat) * double(s[S::keyboardVelocityScale]);
    return std::clamp(static_cast<int>(std::trunc(v)), 0, 127);
}

void append(KeyRecordList& list, long long countField, long long blocksField, const KeyRecord& record)
{
    SettingsArray& s = settings();
    // Records are 1-based: count is the index the new record takes. With blocks 0 the list holds
    // 3000 records; the 3001st raises blocks to 1 and the list to 4000.
    int count = whole(countField) + 1;
    int blocks = std::max(0, whole(blocksField));
    if (count > blocks * 1000 + 3000) {
        ++blocks;
        s[blocksField] = static_cast<float>(blocks);
    }
    if (list.high() < blocks * 1000 + 3000)
        list.grow(blocks * 1000 + 3000);
    list[count] = record;
    s[countField] = static_cast<float>(count);
}

bool isReplayable(std::uint32_t message)
{
    // Anything over 24 bits cannot be a packed short message; only note off, note on and program
    // change are replayed.
    if (message > 0xFFFFFF)
        return false;
    ShortMessage m = decodeShortMessage(message);
    return m.length > 0 && (m.kind() == 0x80 || m.kind() == 0x90 || m.kind() == 0xC0);
}

}  // namespace

std::int32_t RecordingTimeMs()
{
    std::lock_guard lock(stampMutex());
    StampOrigin& o = processState<StampOrigin>();
    std::int64_t now = nowMs();
    // The first call sets the origin, so the first stamp is exactly 100000, above 65535, the
    // threshold startReplay tests.
    if (!o.set) {
        o.set = true;
        o.originMs = now;
    }
    std::int64_t stamp = now - o.originMs + StampBase;
    // Clamped to at least 1, so no stamp reads as 0, which startReplay treats as the end of the
    // list.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(stamp, 1, 2147483647));
}

int BeatVelocity(int t, int b)
{
    // Type 1..4 and beat 0..4 pick settings 888..904; for example t = 3, b = 2 reads 884 + 12 + 2
    // = 898.
    t = std::clamp(t, 1, 4);
    b = std::clamp(b, 0, 4);
    return static_cast<int>(settings()[884 + 4 * t + b]);
}

KeyboardPlayer::KeyboardPlayer(Scheduler& scheduler) : scheduler_(scheduler) {}

KeyboardPlayer::~KeyboardPlayer()
{
    // Cancels the beat and replay tasks, whose callbacks capture this.
    unload();
}

void KeyboardPlayer::setView(View view)
{
    std::lock_guard lock(mutex_);
    view_ = std::move(view);
}

void KeyboardPlayer::load()
{
    {
        std::lock_guard lock(mutex_);
        SettingsArray& s = settings();
        // A new load starts at the first beat, with no computer key counted as held and no
        // sounding notes remembered.
        s[S::beatCounter] = 0;
        std::fill(std::begin(held_), std::end(held_), false);
        soundingNote_.clear();
    }
    // Called after the lock is released because startBeatClock locks mutex_ itself, and std::mutex
    // is not recursive.
    startBeatClock();
}

void KeyboardPlayer::unload()
{
    stopBeatClock();
    if (replayTask_) {
        scheduler_.cancel(replayTask_);
        replayTask_ = 0;
    }
    std::lock_guard lock(mutex_);
    settings()[S::replayRunning] = 0;
}

void KeyboardPlayer::sendMelody(int status, int note, int velocity)
{
    midiOut().sendShort(packShortMessage(status, note, velocity));
}

void KeyboardPlayer::appendPress(int note, int code, std::int32_t time)
{
    append(keyboardRecords().presses, S::recordCountA, S::recordCapacityA,
           KeyRecord{static_cast<std::int16_t>(note), time, static_cast<std::int16_t>(code), 0});
}

void KeyboardPlayer::appendMessage(std::int32_t time, std::uint32_t message)
{
    append(keyboardRecords().messages, S::recordCountB, S::recordCapacityB,
           KeyRecord{0, time, 0, static_cast<std::int32_t>(message)});
}

void KeyboardPlayer::passToEntry(int note, int state)
{
    // Notes reach note entry only while live keyboard input is on. IsStaffLine(0, 0, 0) chooses
    // between the staff and jianpu hooks; state is 1 for a press and -1 for a release.
    if (!settings().isOne(S::liveKeyboardInput))
        return;
    LiveEntryHooks& hooks = liveEntryHooks();
    auto& hook = IsStaffLine(0, 0, 0) ? hooks.staffNoteEvent : hooks.jianpuNoteEvent;
    if (hook)
        hook(nowMs(), note, 0, state);
}

void KeyboardPlayer::mousePress(int key)
{
    if (key < 0 || key >= KeyboardKeyCount)
        return;
    std::lock_guard lock(mutex_);
    SettingsArray& s = settings();
    // Presses are ignored during replay. In assignment mode a press only chooses the key that the
    // next computer key is assigned to.
    if (s.isOne(S::replayRunning))
        return;
    if (s.isOne(S::customLayoutMode)) {
        s[S::keyBeingAssigned] = static_cast<float>(key);
        return;
    }
    std::int32_t now = RecordingTimeMs();
    // In sound mode 0 the note of the last recorded press is ended first, or note 0 when there is
    // none, so mouse notes do not overlap. The note-off is recorded only when the message list
    // already holds something.
    if (whole(S::keyboardSoundMode) == 0) {
        KeyRecordList& presses = keyboardRecords().presses;
        const int countA = whole(S::recordCountA);
        int previous = presses.contains(countA) ? presses[countA].note : 0;
        std::uint32_t off = packShortMessage(MelodyNoteOff, previous, melodyVelocity(S::beatIndex0));
        midiOut().sendShort(off);
        if (whole(S::recordCountB) != 0)
            appendMessage(now, off);
    }
    int note = MouseKeyNote(key);
    // Stored before the range check, so KeyboardNote holds the computed note even when nothing is
    // sent.
    KeyboardNote() = note;
    if (!validNote(note))
        return;  // neither sent nor recorded
    std::uint32_t on = packShortMessage(MelodyNoteOn, note, melodyVelocity(S::beatIndex));
    midiOut().sendShort(on);
    // Code 0 marks a mouse press in the press record.
    appendPress(note, 0, now);
    appendMessage(now, on);
}

void KeyboardPlayer::keyDown(int code)
{
    // held_ is indexed by the code, so codes outside 0..255 are ignored.
    if (code < 0 || code > 255)
        return;
    int lit = -1;
    std::function<void(int, bool)> showLit;
    {
        std::lock_guard lock(mutex_);
        SettingsArray& s = settings();
        if (s.isOne(S::replayRunning))
            return;
        KeyboardNote() = 0;
        s[S::lastKeyCode] = static_cast<float>(code);
        // In assignment mode the code is stored for the chosen key and that key is lit; no note
        // sounds.
        if (s.isOne(S::customLayoutMode)) {
            int key = whole(S::keyBeingAssigned);
            if (key >= 0 && key < KeyboardKeyCount) {
                s[S::keyCodes + key] = static_cast<float>(code);
                lit = key;
            }
        } else {
            s[S::keyEventBusy] = 1;
            dokey();
            lit = whole(S::litKeyIndex);
            if (lit < 0)
                return;
            // A repeated keyDown for a code already held sends nothing until keyUp clears it.
            if (!held_[code]) {
                held_[code] = true;
                // dokey's note lies two octaves down. Key 3 with both sliders at 0 gives 0 + 6 - 1
                // + 19 = 24, and 24 + 24 = 48, its base note.
                int note = KeyboardNote() + 24;
                KeyboardNote() = note;
                if (validNote(note)) {
                    std::int32_t now = RecordingTimeMs();
                    std::uint32_t on = packShortMessage(MelodyNoteOn, note, melodyVelocity(S::beatIndex));
                    midiOut().sendShort(on);
                    // The note is remembered per code, so keyUp ends this note even if the sliders
                    // move meanwhile.
                    soundingNote_[code] = note;
                    appendPress(note, code, now);
                    appendMessage(now, on);
                    passToEntry(note, 1);
                }
            }
        }
        // Copied so the view callback runs after mutex_ is released.
        showLit = view_.showLit;
    }
    if (showLit && lit >= 0 && lit < KeyboardKeyCount)
        showLit(lit, true);
}

void KeyboardPlayer::keyUp(int code)
{
    if (code < 0 || code > 255)
        return;
    int lit = -1;
    std::function<void(int, bool)> showLit;
    {
        std::lock_guard lock(mutex_);
        SettingsArray& s = settings();
        // Releases are ignored in assignment mode too, since codes are assigned on key down.
        if (s.isOne(S::replayRunning) || s.isOne(S::customLayoutMode))
            return;
        s[S::keyEventBusy] = 1;
        // Cleared before dokey, so a code that maps to no key is still freed.
        held_[code] = false;
        s[S::lastKeyCode] = static_cast<float>(code);
        dokey();
        lit = whole(S::litKeyIndex);
        if (lit < 0)
            return;
        // The release ends the note its own press sounded, whatever the sliders say now.
        auto sounding = soundingNote_.find(code);
        // When no sounding note is stored for the code, the note is recomputed from the current
        // sliders.
        int note = sounding != soundingNote_.end() ? sounding->second : KeyboardNote() + 24;
        if (sounding != soundingNote_.end())
            soundingNote_.erase(sounding);
        if (whole(S::keyboardSoundMode) == 0 && validNote(note)) {
            // A note on with velocity 0 ends the note. In sound mode 1 a release sends nothing and
            // the note keeps ringing.
            std::uint32_t off = packShortMessage(MelodyNoteOn, note, 0);
            midiOut().sendShort(off);
            appendMessage(RecordingTimeMs(), off);
            passToEntry(note, -1);
        }
        showLit = view_.showLit;
    }
    if (showLit)
        showLit(lit, false);
}

void KeyboardPlayer::toggleAssignment()
{
    std::lock_guard lock(mutex_);
    SettingsArray& s = settings();
    // Toggles between 0 and 1. Entering assignment clears all 51 codes to 0, the value dokey
    // ignores, so each key needs a new code.
    s[S::customLayoutMode] = static_cast<float>((whole(S::customLayoutMode) + 1) % 2);
    if (s.isOne(S::customLayoutMode))
        for (int i = 0; i < KeyboardKeyCount; ++i)
            s[S::keyCodes + i] = 0;
}

void KeyboardPlayer::programSlider(int value)
{
    std::lock_guard lock(mutex_);
    SettingsArray& s = settings();
    value = std::clamp(value, 0, 127);
    // The slider edits either the accompaniment drum note or the melody program; only the melody
    // program sends a program change.
    if (whole(S::sliderEditsDrumNote) != 0) {
        s[S::accompanimentDrumNote] = static_cast<float>(value);
    } else {
        s[S::melodyProgram] = static_cast<float>(value);
        midiOut().sendShort(packShortMessage(MelodyProgram, value));
    }
}

void KeyboardPlayer::octaveSlider(int value)
{
    std::lock_guard lock(mutex_);
    // The slider counts octaves and the setting holds semitones: 2 becomes 24.
    settings()[S::keyboardOctaveShift] = static_cast<float>(12 * std::clamp(value, -3, 3));
}

void KeyboardPlayer::transposeSlider(int value)
{
    std::lock_guard lock(mutex_);
    settings()[S::keyboardTranspose] = static_cast<float>(std::clamp(value, -12, 12));
}

void KeyboardPlayer::layoutSlider(int value)
{
    std::lock_guard lock(mutex_);
    value = std::clamp(value, 1, 4);
    settings()[S::keyboardLayout] = static_cast<float>(value);
    // The result is ignored; a layout that cannot be read leaves the key codes as they were.
    LoadKeyLayout(value);
}

void KeyboardPlayer::patternSlider(int value)
{
    std::lock_guard lock(mutex_);
    SettingsArray& s = settings();
    // The counter is reset so the new pattern starts at its first beat.
    s[S::beatCounter] = 0;
    s[S::accompanimentBeatType] = static_cast<float>(std::clamp(value, 1, 4));
}

void KeyboardPlayer::sendPanAll(int pan)
{
    pan = std::clamp(pan, 0, 127);
    // Sends controller 10 on all 16 channels, statuses 0xB0..0xBF.
    for (int channel = 0; channel < 16; ++channel)
        midiOut().sendShort(packShortMessage(ControlChange + channel, PanController, pan));
}

void KeyboardPlayer::panSlider(int value)
{
    std::lock_guard lock(mutex_);
    value = std::clamp(value, 0, 127);
    settings()[S::keyboardPan] = static_cast<float>(value);
    sendPanAll(value);
}

int KeyboardPlayer::beatIntervalMs() const
{
    const SettingsArray& s = settings();
    bool scoreTempo = s.isOne(S::liveKeyboardInput) || s.isOne(S::midiKeyboardInput);
    // Tempo values from a score or a file are kept within the slider's range.
    double tempo = std::clamp(double(s[scoreTempo ? S::tempo : S::keyboardTempo]), 20.0, 500.0);
    // Tempo 120 gives 500 ms a beat; tempo 20 gives 3000 ms.
    return static_cast<int>(roundEven(60000.0 / tempo));
}

void KeyboardPlayer::tempoSlider(int value)
{
    {
        std::lock_guard lock(mutex_);
        settings()[S::keyboardTempo] = static_cast<float>(std::clamp(value, 20, 500));
    }
    // The beat clock starts again at the new interval.
    if (beatTask_) {
        stopBeatClock();
        startBeatClock();
    }
}

void KeyboardPlayer::volumeSlider(int value)
{
    std::lock_guard lock(mutex_);
    SettingsArray& s = settings();
    value = std::clamp(value, 20, 127);
    s[S::keyboardVolume] = static_cast<float>(value);
    // Volume 127 gives scale 1.0; 20 gives 21 / 128, about 0.164.
    s[S::keyboardVelocityScale] = static_cast<float>((value + 1) / 128.0);
}

void KeyboardPlayer::toggleAccompaniment()
{
    std::lock_guard lock(mutex_);
    SettingsArray& s = settings();
    // |x - 1| turns 0 into 1 and 1 into 0.
    s[S::accompanimentOff] = std::fabs(s[S::accompanimentOff] - 1);
}

void KeyboardPlayer::clearSound()
{
    std::lock_guard lock(mutex_);
    midiOut().silence();
    midiOut().sendShort(packShortMessage(MelodyProgram, whole(S::melodyProgram)));
}

void KeyboardPlayer::startBeatClock()
{
    std::int64_t interval;
    {
        std::lock_guard lock(mutex_);
        // The interval is fixed inside the callback, so a tempo change needs a stop and a start,
        // as tempoSlider does.
        interval = std::int64_t(beatIntervalMs()) * 1000;
        beatIntervalUs_ = interval;
    }
    beatTask_ = scheduler_.callAt(nowUs() + interval, [this, interval](std::int64_t due) {
        beatTick();
        // Each tick returns its next due time, one interval after this tick's due time.
        return due + interval;
    });
}

void KeyboardPlayer::stopBeatClock()
{
    if (beatTask_) {
        scheduler_.cancel(beatTask_);
        beatTask_ = 0;
    }
}

void KeyboardPlayer::beatTick()
{
    std::lock_guard lock(mutex_);
    SettingsArray& s = settings();
    const int drum = std::clamp(whole(S::accompanimentDrumNote), 0, 127);
    // A velocity-0 note on first ends the previous drum hit.
    midiOut().sendShort(packShortMessage(DrumNoteOn, drum, 0));
    if (s.isOne(S::accompanimentOff))
        return;
    // Type 3 counts c = 1, 2, 3 and then resets to 0, taking BeatVelocity(3, 1), (3, 2) and (3,
    // 3). Type 1 takes BeatVelocity(1, 1) on every tick and keeps the counter at 0.
    int c = whole(S::beatCounter) + 1;
    s[S::beatIndex0] = static_cast<float>(c - 1);
    s[S::beatIndex] = static_cast<float>(c);
    const int t = whole(S::accompanimentBeatType);
    int hit = -1;
    if (t == 1) {
        c = 0;
        s[S::beatIndex0] = 1;
        hit = BeatVelocity(1, 1);
    } else if (t >= 2 && t <= 4 && c == 1) {
        // On the first beat the previous beat index wraps to the pattern's last beat t, which
        // mouse note-offs use for their velocity.
        s[S::beatIndex0] = static_cast<float>(t);
        hit = BeatVelocity(t, 1);
    } else if (t >= 2 && t <= 4 && c > 1 && c < t) {
        hit = BeatVelocity(t, c);
    } else if (t >= 2 && t <= 4 && c == t) {
        hit = BeatVelocity(t, t);
        c = 0;
    }
    s[S::beatCounter] = static_cast<float>(c);
    if (hit >= 0)
        midiOut().sendShort(packShortMessage(DrumNoteOn, drum, std::clamp(hit, 0, 127)));
    // With this flag set, notes after the tick take beat 1's velocity whatever the beat.
    if (s.isOne(S::velocityIgnoresBeat))
        s[S::beatIndex0] = s[S::beatIndex] = 1;
    // A note left sounding over 3 s ends (sound mode 0); not recorded.
    const int countA = whole(S::recordCountA);
    if (countA > 0 && keyboardRecords().presses.contains(countA) && whole(S::keyboardSoundMode) == 0) {
        const KeyRecord& last = keyboardRecords().presses[countA];
        // Only the last recorded press is checked, by comparing millisecond stamps.
        if (std::int64_t(RecordingTimeMs()) - last.time > 3000)
            sendMelody(MelodyNoteOff, last.note, melodyVelocity(S::beatIndex0));
    }
}

bool KeyboardPlayer::startReplay()
{
    std::vector<TimedMessage> plan;
    std::int64_t doneAt = -1;
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        SettingsArray& s = settings();
        // A replay already running counts as success and is not started again.
        if (s.isOne(S::replayRunning))
            return true;
        KeyRecordList& list = keyboardRecords().messages;
        // The count is capped at list.high(); a record stamped 0 also ends the list early.
        const int count = std::min(whole(S::recordCountB), list.high());
        const std::int64_t start = nowUs();
        std::int64_t shortened = 0;  // ms taken out of long pauses so far
        std::int32_t first = 0, previous = 0;
        for (int i = 1; i <= count && list[i].time != 0; ++i) {
            const KeyRecord& e = list[i];
            if (i == 1) {
                first = previous = e.time;
            } else {
                std::int64_t gap = std::int64_t(e.time) - previous;
                // Example: a 7000 ms gap adds 4000 to shortened, so every later message goes out
                // 4000 ms sooner and the gap plays as 3000 ms.
                if (gap > 5000)
                    shortened += gap - 3000;  // a pause over 5 s lasts 3 s
                previous = e.time;
            }
            std::uint32_t message = static_cast<std::uint32_t>(e.message);
            // Only what the keyboard records goes out: notes and program changes.
            if (isReplayable(message))
                plan.push_back({start + (std::int64_t(e.time) - first - shortened) * 1000, message});
        }
        // first stays 0 when the first record has no stamp or the count is 0; then nothing is
        // scheduled and the replay flag stays clear.
        if (first == 0)
            return false;  // an empty list: nothing to send
        // The last notes ring for 3 s.
        doneAt = (previous > 65535 ? start + (std::int64_t(previous) - first - shortened + 3000) * 1000 : -1);
        s[S::replayRunning] = 1;
        // The generation tags this replay, so finishReplay ignores the completion of a replay that
        // stopReplay has already ended.
        generation = ++replayGeneration_;
    }
    replayTask_ = scheduler_.sendAt(std::move(plan), [this, generation] {
        std::function<void(std::function<void()>)> post;
        {
            std::lock_guard lock(mutex_);
            post = view_.post;
        }
        // Runs finishReplay through view_.post when it is set, otherwise directly in the
        // scheduler's callback.
        if (post)
            post([this, generation] { finishReplay(generation); });
        else
            finishReplay(generation);
    }, doneAt);
    return true;
}

void KeyboardPlayer::finishReplay(std::uint64_t generation)
{
    std::function<void()> ended;
    {
        std::lock_guard lock(mutex_);
        // Returns when the generation is stale or the replay flag is already clear.
        if (generation != replayGeneration_ || !settings().isOne(S::replayRunning))
            return;  // stopped meanwhile
        settings()[S::replayRunning] = 0;
        replayTask_ = 0;
        ended = view_.replayEnded;
    }
    if (ended)
        ended();
}

void KeyboardPlayer::stopReplay()
{
    if (replayTask_) {
        scheduler_.cancel(replayTask_);
        replayTask_ = 0;
    }
    {
        std::lock_guard lock(mutex_);
        settings()[S::replayRunning] = 0;
        // Bumping the generation makes a completion already on its way do nothing.
        ++replayGeneration_;
    }
    // Called without the lock because programSlider takes mutex_ itself. It sends melodyProgram
    // again after a replay whose program changes may have replaced it.
    if (whole(S::sliderEditsDrumNote) == 0)
        programSlider(whole(S::melodyProgram));
    std::lock_guard lock(mutex_);
    midiOut().silence();
}

bool KeyboardPlayer::replaying() const
{
    std::lock_guard lock(mutex_);
    return settings().isOne(S::replayRunning);
}

}  // namespace sonorel
