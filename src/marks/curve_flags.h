#pragma once
// The legato, tie and tuplet state that the compile passes keep while they
// walk a score, and the routines that set it from the curve tokens of staff
// cells. Live playback and MIDI-file export each have their own state; each
// pass clears its state (clear()) before it starts and fills the tie records
// itself.

#include <cstdint>

#include "model/bounded_array.h"
#include "model/score_cell.h"

namespace sonorel {

// What the compile pass gathers over the notes of one tie.
struct TieRecord {
    std::int32_t column = 0, row = 0, line = 0;  // the first tied note
    std::int32_t summedNoteMs = 0;               // summed note value
    std::int32_t passValue = 0;                  // the compile pass's own
    std::int32_t summedSoundMs = 0;              // summed sounding length
    std::int32_t velocity = 0;
    // An empty record is all zero; a note never stands in column 0.
    bool namesNote() const { return column != 0; }
};

struct CurvePassState {
    std::int32_t slurOn = 0;       // 1 while a slur is open
    std::int32_t tupletOn = 0;     // 1 while a tuplet is open
    std::int32_t tupletValue = 0;  // the tuplet's note count (yingl of its head cell)
    // Per grid row: 1 after a tie head on the row, 2 while the pass sums the
    // tied notes, 0 after the tail.
    BoundedArray<std::int32_t, Row::First, Row::Last> tiePending;
    BoundedArray<TieRecord, Row::First, Row::Last> tieRecords;

    void clear() { *this = CurvePassState(); }
};

struct CurvePassStates {
    CurvePassState playback;
    CurvePassState midiFile;
};

CurvePassState& playbackCurveState();
CurvePassState& midiFileCurveState();

// Called by the playback pass when it begins a staff note cell (or meets a
// curve mark cell, types 30 and 31) and when it has finished it.
void CurveHeadFlagsForPlayback(int column, int row, int line);
void CurveTailFlagsForPlayback(int column, int row, int line);
// The same for the MIDI-file pass. Its tail routine leaves the first tied
// note's sounding length to the MIDI writer.
void CurveHeadFlagsForMidiFile(int column, int row, int line);
void CurveTailFlagsForMidiFile(int column, int row, int line);

}  // namespace sonorel
