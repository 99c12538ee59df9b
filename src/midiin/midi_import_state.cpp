/*
 * Resets the process-wide import state to its starting values and returns it. Each read clears it
 * this way first, so nothing of a previous file carries over.
 */
#include "midiin/midi_import_state.h"

#include "model/process_state.h"

namespace sonorel {

void MidiImportState::reset()
{
    TrackLists.clear();
    pool.clear();
    trackCount = 0;
    info = MidiImportInfo{};
    options = ImportOptions{};
    TicksPerQuarter = 0;
    ImportBeatsPerBar = 0;
    // With -1, the first tempo event lands in tempoList slot 0.
    TempoCount = -1;
    firstNoteTick = -1;
    tempoChanges.clear();
    musicTempo = 0;
    musicTempoInFile = 0;
    drumNotes = 0;
    ImportLastVoice = -1;
    ImportKeyCode = 2;
    StaffImportSharps = 0;
    PitchDegreeTable.fill(0);
    VoicePosition.fill(0);
    ImportColumn = ImportLine = 0;
    ImportRow = 23;
    LastNoteColumn = LastNoteLine = 0;
    TieIdByRow.fill(0);
    rowsInColumn = rowsOfLastNote = 0;
    rowsColumn = rowsLine = -1;
    barColumn = 0;
    barLine = -1;
    unwrittenNotes.fill({});
    stackedNotes.fill(0);
    notesPastLastVoice = 0;
}

MidiImportState& midiImport()
{
    return processState<MidiImportState>();
}

}  // namespace sonorel
