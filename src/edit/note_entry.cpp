/*
 * Writes a numbered note from the note tool into a chord row, then sorts the chord, runs the
 * measure check and sounds the note on the MIDI output. EnterJianpuNote records the whole chord
 * column for undo before it changes anything, so a later sort is undone with the entry. The
 * previous note's note-off is sent before the new note-on, and the new note-off is handed to the
 * scheduleNoteOff hook or kept in process state for SendStoredNoteOff. The clock, note-off storage
 * and band redraw each fall back to local behaviour when their hook is empty.
 */
#include "edit/note_entry.h"

#include <algorithm>
#include <cmath>

#include "edit/measure_check.h"
#include "edit/sort_chord_rows.h"
#include "model/cell_ops.h"
#include "model/jianpu_note_pitch.h"
#include "model/midi_output.h"
#include "model/palette_glyphs.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/undo.h"
#include "model/view_hooks.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"

namespace sonorel {
namespace {

// Fallback store for the last note-off when no scheduleNoteOff hook is set; message 0 means
// nothing was stored, and storedNoteOff then sends nothing.
struct KeptNoteOff {
    std::uint32_t message = 0;
    std::int64_t soundedAtMs = 0;
    std::int64_t lengthMs = 0;
};

// Process-wide holder of the transposition that EntryTransposition hands out by reference.
struct EntryState {
    int transposition = 0;
};

std::int64_t now()
{
    if (const auto& f = noteEntryHooks().nowMs)
        return f();
    return nowMs();
}

// Reads the hook when one is set, otherwise the locally kept message, which stays 0 until a note
// has been scheduled.
std::uint32_t storedNoteOff()
{
    if (const auto& f = noteEntryHooks().storedNoteOff)
        return f();
    return processState<KeptNoteOff>().message;
}

void scheduleNoteOff(std::uint32_t message, std::int64_t at, std::int64_t length)
{
    if (const auto& f = noteEntryHooks().scheduleNoteOff) {
        f(message, at, length);
    } else {
        // Without a hook the message is kept here and noteOffPending is set to 0, the same value
        // EnterJianpuNote writes after sounding.
        processState<KeptNoteOff>() = {message, at, length};
        settings()[S::noteOffPending] = 0;
    }
}

bool validKey(int key) { return key >= 0 && key <= 127; }

// Packs a MIDI short message: status plus channel in the low byte, key in bits 8..14, velocity in
// bits 16..22; e.g. 0x90, channel 2, key 60, velocity 0x77 gives 0x773C92.
std::uint32_t shortMessage(int status, int channel, int key, int velocity)
{
    return static_cast<std::uint32_t>(status + channel) | (static_cast<std::uint32_t>(key & 0x7F) << 8) |
           (static_cast<std::uint32_t>(velocity & 0x7F) << 16);
}

// The channel hook may remap the voice; the result is clamped to 0..15, so voice 20 with no hook
// plays on channel 15.
int channelOf(int voice)
{
    int channel = voice;
    if (const auto& f = midiOutputServices().AssignChannelsAndPrograms)
        channel = f(voice);
    return std::clamp(channel, 0, 15);
}

void soundPitched(int channel, int key)
{
    SettingsArray& s = settings();
    // A due note-off from the previous note is sent before anything else, even when the new key is
    // out of range and nothing new sounds.
    if (s.noteOffDue()) {
        if (std::uint32_t off = storedNoteOff())
            midiOut().sendShort(off);
        s[S::noteOffPending] = 1;
    }
    if (!validKey(key))
        return;
    // The note-off is scheduled before the note-on goes out, with its length taken from the
    // current duration selector and tempo.
    const std::int64_t at = now();
    scheduleNoteOff(shortMessage(0x80, channel, key, NoteEntryVelocity), at,
                    NoteOffLengthMs(static_cast<int>(s.whole(S::durationSelector)), s[S::tempo]));
    midiOut().sendShort(shortMessage(0x90, channel, key, NoteEntryVelocity));
}

void soundDrum(int channel, int voice)
{
    // Drums stop the previous drum key with a velocity-0 note-on, then strike the key stored as
    // the voice's program; lastPitch is updated even when that key is out of range.
    SettingsArray& s = settings();
    const int last = static_cast<int>(s.whole(S::lastPitch));
    if (validKey(last))
        midiOut().sendShort(shortMessage(0x90, channel, last, 0));
    const int key = static_cast<int>(s.whole(S::voiceProgram + voice));
    if (validKey(key))
        midiOut().sendShort(shortMessage(0x90, channel, key, NoteEntryVelocity));
    s[S::lastPitch] = static_cast<float>(key);
}

void measureCheck(int column, int row, int line)
{
    // With auto grouping on, no measure check runs here.
    if (settings()[S::autoGrouping] != 0)
        return;
    if (IsStaffLine(line))
        CheckMeasureDurationAlt(column, row, line);
    else
        CheckMeasureDuration(column, row, line);
}

void redrawBand(int column, int line)
{
    if (const auto& f = noteEntryHooks().redrawBand)
        f(column, line);
    else
        RequestRedraw();
}

// Maps the octave button to the mark written above the note; any other button value gives 0, and
// no mark is written.
int octaveMarkOfButton(long long button)
{
    switch (button) {
    case 1: return Sym::OctaveUp1;
    case 2: return Sym::OctaveUp2;
    case 3: return Sym::OctaveDown1;
    case 4: return Sym::OctaveDown2;
    case 5: return Sym::OctaveUp3;
    case 6: return Sym::OctaveDown3;
    default: return 0;
    }
}

}  // namespace

NoteEntryHooks& noteEntryHooks() { return processState<NoteEntryHooks>(); }

int& EntryTransposition() { return processState<EntryState>().transposition; }

// Example: selector 2 at tempo 120 gives 240000 / (4 * 4 * 120) = 125 ms, and selector 4 (X = -1)
// gives 1000 ms.
std::int64_t NoteOffLengthMs(int durationSelector, double tempo)
{
    double x = 0;
    switch (durationSelector) {
    case 0: case 1: case 2: case 3: x = durationSelector; break;
    case 4: x = -1; break;
    case 5: x = -1.72; break;
    case 6: x = -2; break;
    default: x = 0; break;
    }
    // Written as a negated range test so that a NaN tempo also falls back to 100.
    if (!(tempo >= 1 && tempo <= 1000))
        tempo = 100;
    const double ms = 240000.0 / (4.0 * std::pow(2.0, x) * tempo);
    return std::clamp<std::int64_t>(std::llround(ms), 1, 60000);
}

int KeyTranspositionAt(int column, int line)
{
    const ScoreGrid& g = grid();
    const int voices = settings().voices();
    // Without a key cell of its own the voice takes the score's key cell
    // (the first line's, at its first column).
    int transposition = 0;
    if (!IsStaffLine(0)) {
        const ScoreCell& scoreKey = g.get(g.firstColumn(), Row::KeyCell, 0);
        if (scoreKey.符号类别 == Sym::Key)
            transposition = scoreKey.音符头 - 2;
    }
    for (int l = ((line % voices) + voices) % voices; l <= line; l += voices) {
        if (IsStaffLine(l))
            continue;
        const int last = l == line ? column : g.lastColumn();
        for (int c = g.firstColumn(); c <= last; ++c)
            for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
                const ScoreCell& cell = g.get(c, r, l);
                if (cell.符号类别 == Sym::Key)
                    transposition = cell.音符头 - 2;
            }
    }
    return transposition;
}

void SendStoredNoteOff()
{
    if (std::uint32_t off = storedNoteOff())
        midiOut().sendShort(off);
}

void RecordChordColumn(int column, int line)
{
    // Each chord row together with the cells above and below it, which hold its octave mark and
    // what is cleared under it.
    for (int r : ChordRows)
        for (int d = -1; d <= 1; ++d)
            RecordUndoCell(column, r + d, line);
}

bool EnterJianpuNote(int column, int row, int line)
{
    SettingsArray& s = settings();
    // paletteClick is reset even when the entry is refused.
    s[S::paletteClick] = 0;
    if (!IsChordRow(row))
        return false;
    ScoreGrid& g = grid();
    // The note needs its neighbour rows on the grid, because the octave mark goes above and the
    // cell below is cleared.
    if (!g.contains(column, row - 1, line) || !g.contains(column, row + 1, line))
        return false;
    const int voice = line % s.voices();
    const bool drums = s.isOne(S::voicePercussion + voice);
    // On a pitched voice the cursor glyph code 120 refuses entry before anything is recorded or
    // written.
    if (!drums && cursorGlyph().code == 120)
        return false;

    const ToolState& tool = toolState();
    // The sort may touch every chord row of the column: all of it goes into the step.
    RecordChordColumn(column, line);
    ScoreCell& note = g(column, row, line);
    note.附点音符 = 0;
    note.音符头 = static_cast<std::uint8_t>(tool.CurrentDegree & 0xFF);
    note.yingl = 0;
    note.符号类别 = Sym::JianpuNote;
    ClearCell(column, row - 1, line);
    ClearCell(column, row + 1, line);
    if (int mark = octaveMarkOfButton(s.whole(S::octaveButton)))
        g(column, row - 1, line).符号类别 = static_cast<std::int16_t>(mark);
    note.增减时线 = static_cast<std::uint8_t>(tool.CurrentDuration & 0xFF);

    // The pitch is computed once the octave mark is in place, since the mark above the note takes
    // part in it.
    const int key = JianpuNotePitch(g, column, row, line, 0, EntryTransposition(), drums,
                                    static_cast<int>(s.whole(S::octaveMarkShift)));
    // A degree with 0 semitones is a rest: it is checked and redrawn, but it is not sorted and
    // does not sound.
    if (DegreeSemitones(note.音符头) == 0) {
        measureCheck(column, row, line);
        redrawBand(column, line);
        return false;
    }
    // The sort runs before the measure check, so the check counts the chord rows in their final
    // order.
    SortChordRows(column, row, line);
    measureCheck(column, row, line);
    const int channel = channelOf(voice);
    if (drums)
        soundDrum(channel, voice);
    else
        soundPitched(channel, key);
    s[S::noteOffPending] = 0;
    redrawBand(column, line);
    return true;
}

}  // namespace sonorel
