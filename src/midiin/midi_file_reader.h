#pragma once
// The import's reading of a standard MIDI file into one event list per
// track: every channel, system and meta event becomes a node; tempo,
// time-signature and key-signature events fill MidiImportInfo. Reading
// touches nothing but the import state: the score changes only once the
// file has been found usable.

#include <cstdint>
#include <string>

#include "midiin/event_list_node.h"
#include "midiin/smf_core.h"

namespace sonorel {

// Files above this size are refused unread (real MIDI files are far smaller).
inline constexpr std::size_t MidiFileSizeCap = 8u * 1024 * 1024;
// Why such a file is refused.
std::string MidiFileTooLargeReason();

// Tempo bounds of the score, in beats per minute; the standard's default.
inline constexpr int ImportTempoMin = 20, ImportTempoMax = 600, ImportTempoDefault = 120;

struct MidiReadResult {
    bool ok = false;
    std::string fault;   // why the file was refused
    std::string damage;  // what is wrong with a file read all the same (empty when whole)
};

// The resolution the import reads a file of `division` ticks a quarter at:
// its own when it is a multiple of 4 from 96 on, else 96. The import's
// passes place notes at sixteenths and measure values down to a 32nd in
// whole ticks: a finer or odd resolution is read at 96, each event at the
// tick nearest to its place (times past ImportTickCap stop there: such a
// piece is far too long for the score).
int ImportTicksPerQuarter(int division);
inline constexpr std::int64_t ImportTickCap = std::int64_t{1} << 30;

// Clears the import state and reads the file. Refused: a file over the size
// cap, and the header faults of ReadSmfHeader. Each track is read up to its
// end-of-track event. A track whose length runs past the end of the file
// (read as FindTrackChunk reads it), and track chunks that are missing, are
// damage, named in `damage`; missing chunks end the reading, what was read
// stays.
MidiReadResult ReadMidiBytes(MidiBytes bytes);

// The two node appenders of the reader: a new node after the track's
// current node, made current; 类别 8 (AppendEvent) or 1 (AppendNoteOn)
// for codes 8 and 9, else 0.
struct MidiReaderRegisters {
    int first = 0, second = 0;  // the data bytes of the last event that had them
};
EventNode* AppendEvent(EventNode*& current, int code, MidiReaderRegisters& regs);
EventNode* AppendNoteOn(EventNode*& current, int code, MidiReaderRegisters& regs);

// A meta event's effect on the import: tempo (0x51), time signature (0x58)
// and key signature (0x59); every other type is skipped. A tempo is kept
// with its `tick`: the one in force at the first note (a note-on of a
// velocity above 0 off the percussion channel) is the music's tempo.
void ReadMetaEvent(int type, MidiBytes payload, std::int64_t tick = 0);

// Beats per minute of a tempo in microseconds per quarter note, rounded
// (half to even), as the file has it (the score's range is the caller's);
// nothing for 0.
std::optional<int> FileTempoToBpm(std::uint32_t microseconds);

// Gives tracks 1..n each a new head.
void CreateTrackLists(int n);

}  // namespace sonorel
