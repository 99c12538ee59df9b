#pragma once
// Entering a numbered note or rest from the note tool into a chord row of a
// clicked column, and sounding it on the MIDI output.

#include <cstdint>
#include <functional>

namespace sonorel {

// What note entry needs of the window: the millisecond clock, the note-off
// that the window timer sends later, and the band redraw around a column.
// Empty members fall back to the program clock, a note-off kept here, and a
// full redraw.
struct NoteEntryHooks {
    std::function<std::int64_t()> nowMs;
    // Stores the note-off of the note just sounded for the timer and marks it due.
    std::function<void(std::uint32_t message, std::int64_t soundedAtMs, std::int64_t lengthMs)> scheduleNoteOff;
    // The stored note-off message (0 when none was ever stored).
    std::function<std::uint32_t()> storedNoteOff;
    // Clears and draws again columns column - 1 .. column + 2 of the shown
    // lines, within the area of grid line `line`, the one the note went into.
    std::function<void(int column, int line)> redrawBand;
};
NoteEntryHooks& noteEntryHooks();

inline constexpr int NoteEntryVelocity = 0x77;

// The sounding length in ms of an entered note: 240000 / (4 * 2^X * tempo),
// X the duration selector (4 -> -1, 5 -> -1.72, 6 -> -2). A selector outside
// 0..6 counts as 0 and a tempo outside 1..1000 as 100; the result is
// within 1..60000.
std::int64_t NoteOffLengthMs(int durationSelector, double tempo);

// The transposition in semitones of the numbered key in force at (column,
// line): the last key cell of the line's voice before that point, read in
// playing order (earlier lines of the voice, then the columns of the line up
// to column); else the score's key cell (first column of line 0); 0 when
// there is none. Staff lines are skipped (their key cell
// holds a clef).
int KeyTranspositionAt(int column, int line);
// The transposition that note entry uses (shared with the compile pass's
// reading of key cells); PlaceSymbolAtClick sets it for the clicked cell.
int& EntryTransposition();

// Sends the stored note-off of the last entered note, if one was stored.
void SendStoredNoteOff();

// Enters the note tool's note (CurrentDegree, CurrentDuration, octaveButton)
// at (column, row, line): row must be a chord row (-1, 5, 11, 17, 23). The
// octave mark goes into the cell above, the cell below is cleared, the
// chord is sorted and the note is sounded. Every cell it changes is recorded
// in the current undo step, which the caller has begun. True when a note
// (not a rest) was written (and redrawn); it sounds unless its key lies
// outside 0..127. False for a rest (written, nothing sounds), a row that is no
// chord row, or the drum tool on a pitched voice (nothing written).
bool EnterJianpuNote(int column, int row, int line);

// Records for undo every cell a chord-row sort of the column may change.
void RecordChordColumn(int column, int line);

}  // namespace sonorel
