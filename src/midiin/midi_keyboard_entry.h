#pragma once
// Entering what is played on a MIDI keyboard (or the on-screen keyboard) at
// the moving input cursor: staff notes when voice 0 is a staff voice,
// numbered notes otherwise. Keys pressed within 150 beats-thousandths of the
// chord's first key form one chord; each key is written at once as a
// quarter, and when the chord ends (its last key released, or a key pressed
// after the window) the whole chord is written again with the value of how
// long it was held, and the cursor moves on. The staff places of a chord's
// keys are settled as a whole (SettleStaffChord): a key joining the chord may
// move one written before to its own letter's row; a key no place is left
// for (its row, or the rows up to its octave sign) is not written, or taken
// out again, and the status text says so.
//
// Every time comes from the event's arrival time, never from a later clock
// reading. Interface thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace sonorel {

// One chord being collected.
struct MidiChordState {
    bool open = false;                // a chord is being collected
    std::int64_t ChordStartTime = 0;  // arrival time of its first key (ms)
    std::array<int, 11> ChordNotes{}; // entries 1..10 in press order; 0 = no note
    int ChordCount = 0;
    int ChordHeld = 0;
    int NextChordRow = 29;            // numbered entry: row of the next provisional note
};

struct MidiEntryState {
    // Seconds per beat of the entry tempo (60 / keyboardTempo); 0 before a Begin ran.
    double EntryBeatSeconds = 0;
    MidiChordState staff;
    MidiChordState jianpu;
    // Degree bit of each MIDI note 0..128 in the transcription key; 0 off the scale.
    std::array<int, 129> MidiPitchTable{};
    // Set when the grid cannot grow further: entry stops until the next Begin.
    bool stopped = false;
};
MidiEntryState& midiEntryState();

// What the entry asks of the window; empty members: RedrawScore(column), or
// RedrawScore(column, line) after a note written into one line, for
// a band, the view's full redraw for column 0, ShowStatusText for texts.
struct MidiEntryHooks {
    std::function<void(long onlyColumn)> redraw;
    std::function<void(const std::string& text)> status;
};
MidiEntryHooks& midiEntryHooks();

inline constexpr const char* MsgEntryAtLastLine = "乐谱已到最后一行，MIDI键盘输入停止。";
inline constexpr const char* MsgChordPlaceTaken = "和弦里与别的音同在五线谱一个位置的音没有写进乐谱。";

// Held-time classes: 32, 16, 8, 4 (quarter), 2 (half), 3 (dotted half),
// 1 (whole), 0 (shorter than 10 k ms). k = EntryBeatSeconds.
int HeldTimeClass(std::int64_t heldMs, double k);
// The duration code of a class (0 counts as a quarter, 12).
int DurationCodeOfClass(int heldClass);
// Columns the cursor moves after a chord of that class; with short spacing
// (inputSpacingMode not 0) half as many, never less than one.
int CursorAdvance(int heldClass, int inputSpacingMode);

// Keeps the input cursor inside its line: past the last note column
// (LastColumn - 1, the last one drawn) it goes to the first note column + 1
// of the next display position of the same voice; before the first note
// column, back to the last note column of the previous one.
void CorrectLiveCursor();

// Staff entry.
void BeginMidiStaffInput();
void MidiStaffNoteEvent(std::int64_t timeMs, int note, int velocity, int state);
void EnterMidiChord(int first, int last, bool provisional, std::int64_t heldMs);

// Numbered entry.
void BeginMidiJianpuInput();
void BuildMidiPitchTable();
void MidiJianpuNoteEvent(std::int64_t timeMs, int note, int velocity, int state);
void MidiJianpuWriteChord(int first, int last, int row, std::int64_t heldMs);

// The Begin and note routine of voice 0's notation.
void BeginMidiInput();
void MidiNoteEvent(std::int64_t timeMs, int note, int velocity, int state);

}  // namespace sonorel
