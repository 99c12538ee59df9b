#pragma once
// The state of one MIDI-file import, process-wide and cleared at the start
// of every import: the event lists, what the file says (tempo, metre, key,
// programs), the options chosen for the import, and the writing position.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "midiin/event_list_node.h"
#include "model/bounded_array.h"
#include "uitext/midi_import_texts.h"

namespace sonorel {

inline constexpr int ImportMaxVoices = 16;
inline constexpr int ImportTrackSlots = 101;  // tracks 1..100, slot 0 for the voice selection

struct MidiImportInfo {
    // The last key signature read other than C major (C major is what many
    // sequencers write in front of music in any key): its key code, and 1
    // once one was read; its sharps (+) or flats (-) in keySharps.
    std::uint8_t keyCode = 2;
    std::uint8_t keyFound = 0;
    std::uint8_t cMajorFound = 0;  // 1 once a key signature of C major was read
    std::array<std::uint16_t, ImportTrackSlots> tempoList{};  // BPM of each tempo event
    std::array<std::uint8_t, ImportTrackSlots> trackProgram{};
    std::uint8_t timeSigNumerator = 0;    // 2, 3 or 4
    std::uint8_t timeSigDenominator = 0;  // 4
    // 1 for a track whose notes are all on channel 10 (percussion).
    std::array<std::uint8_t, ImportTrackSlots> drumTrack{};
    std::int16_t keySharps = 0;
};

// The choices of the import options dialog; 0 = not chosen.
struct ImportOptions {
    std::int16_t chosenKey = 0;
    std::uint8_t chosenTempo = 0;
    std::uint8_t chosenBeats = 0;
    std::uint8_t chosenBeatUnit = 0;
    std::uint8_t keyChosen = 0;
    std::uint8_t startBeat = 0;
    friend bool operator==(const ImportOptions&, const ImportOptions&) = default;
};

struct MidiImportState {
    EventNodePool pool;
    std::vector<EventNode*> TrackLists;  // heads, 0..track count
    int trackCount = 0;
    MidiImportInfo info;
    ImportOptions options;
    std::int32_t TicksPerQuarter = 0;
    std::int32_t ImportBeatsPerBar = 0;
    std::int32_t TempoCount = -1;
    // The tick of the file's first note (-1: none), the tempo events read
    // (tick, beats per minute) in the order read, and the tempo in force at
    // the first note (0: no tempo event comes before it).
    std::int64_t firstNoteTick = -1;
    // The tempos are kept in beats per minute as the file has them, before
    // they are brought within the score's range (musicTempo is within it).
    std::vector<std::pair<std::int64_t, int>> tempoChanges;
    int musicTempo = 0;
    int musicTempoInFile = 0;
    // The notes of the percussion channel the file holds (none is converted).
    long drumNotes = 0;
    std::int32_t ImportLastVoice = -1;

    int ImportKeyCode = 2;
    int StaffImportSharps = 0;
    std::array<int, 128> PitchDegreeTable{};

    std::array<long long, ImportMaxVoices> VoicePosition{};
    int ImportColumn = 0, ImportLine = 0, ImportRow = 23;
    int LastNoteColumn = 0, LastNoteLine = 0;
    BoundedArray<long, -3, 44> TieIdByRow{};
    // Rows -3..44 (bit row + 3) the staff writer has filled in the column
    // being written, and in the column of the last note: the only rows of
    // those fresh columns a chord or a tie continuation has to look at.
    std::uint64_t rowsInColumn = 0, rowsOfLastNote = 0;
    int rowsColumn = -1, rowsLine = -1;
    // The cell of the last bar line the voice being written has placed
    // (line -1 before its first): the start of the bar that the next bar
    // line closes, when both lie on one line.
    int barColumn = 0, barLine = -1;
    // Per voice, the notes of the file the score does not write, by cause
    // (import_chords.h); and the notes of the tracks past the last voice.
    std::array<UnwrittenByCause, ImportMaxVoices> unwrittenNotes{};
    // Per voice, the notes written in the chord of a note the file plays
    // before or after them: too short for the grid of sixteenths, or
    // started within a 32nd of the note before (叠放).
    std::array<int, ImportMaxVoices> stackedNotes{};
    long notesPastLastVoice = 0;

    // Clears everything (the lists too).
    void reset();
};

MidiImportState& midiImport();

}  // namespace sonorel
