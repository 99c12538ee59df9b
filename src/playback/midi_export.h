#pragma once
// The standard MIDI file of the open score, as it is performed: format 1, 96
// ticks per quarter note. The first track holds the work's title, the
// copyright text followed by the program's banner, the extra information,
// the time signature, the key signature and the tempo; then one track per
// voice with its program, its pan and its notes as the voice reads them
// through repeats, voltas, measure repeats, D.S., D.C. and FINE. The
// program and tempo are those of each section mark the voice passes, and
// where it lands after a jump those in force at that place of the written
// score. A track writes them at the tick where they take effect (a mark
// between the notes of a tie included), never one that changes nothing nor
// one after its last note has ended.
//
// The export reads the score and changes nothing: not the grid, not the
// settings (sections act on the run's own copy), and it sends nothing to the
// MIDI output. Every run starts afresh.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sonorel {

// Written after the copyright text: the program and its version, padded with
// blanks to 24 bytes.
inline constexpr std::string_view MidiExportBanner = "Sonorel 0.1.0           ";
static_assert(MidiExportBanner.size() == 24);

inline constexpr int MidiTicksPerQuarter = 96;

// The three texts of the first track, UTF-8 (written as GB18030).
struct MidiExportTexts {
    std::string workName, copyright, extraInfo;
};

// The texts the score keeps for its export.
MidiExportTexts ScoreMidiTexts();

// The whole file for the open score.
std::string BuildMidiFile(const MidiExportTexts& texts);

struct MidiExportResult {
    bool ok = false;
    std::string reason;  // why the file could not be written
    std::size_t bytes = 0;
};

// Builds the file with the score's texts and writes it through a temporary
// file renamed over `path`: on failure the old file stays as it was and no
// partial file is left.
MidiExportResult WriteMidiFile(const std::string& path);

// Pieces of the file, for the writer and its tests.
//
// The three tempo bytes: microseconds a quarter note at `tempo` quarter notes
// a minute, rounded once (a tempo of 0 or less counts as 100).
std::uint32_t MidiTempoMicroseconds(double tempo);
// The time-signature data nn dd cc 08 for a metre (a beat unit of 0 or less
// counts as 4).
std::uint32_t MidiTimeSignature(double beatsPerBar, double beatUnit);
// A delta of `ticks` rounded to whole ticks (halves to the even neighbour),
// never below 0.
std::uint64_t MidiDeltaTicks(double ticks);

}  // namespace sonorel
