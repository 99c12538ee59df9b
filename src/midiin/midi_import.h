#pragma once
// The MIDI-file import as one call: read and check the file, ask for the
// options, quantise, and write a new score. A file that cannot be used is
// refused before the score is touched.

#include <string>

#include "midiin/smf_core.h"

namespace sonorel {

// The message of a refused file (title "出错"), followed by a line saying why.
inline constexpr const char* MidiImportRefusedText = "不支持的格式";
inline constexpr const char* MidiImportRefusedTitle = "出错";
// The title of the warning about a damaged file imported in part.
inline constexpr const char* MidiImportDamagedTitle = "文件已损坏";

struct MidiImportResult {
    bool ok = false;
    std::string reason;   // why the file was refused
    std::string warning;  // imported, but the file is damaged: what to tell the user
    // Imported: what the score does not hold as the file has it, one line
    // each (empty when nothing): notes of the file not in the score (how
    // many, why and in which voices; their number in unwrittenCount), the
    // percussion notes, the notes too short for the grid written in a
    // neighbour's chord, and a tempo beyond the score's range.
    std::string unwritten;
    long unwrittenCount = 0;
    bool optionsShown = false;
    // Refused after the score was already emptied for the import (see
    // ImportMidiBytes): a caller that keeps the score puts it back itself.
    bool scoreEmptied = false;
};

// Imports the bytes of a standard MIDI file into the score, replacing it.
// The options come from midiImportHooks().chooseOptions (left as they are,
// all "not chosen", when no hook is set). A damaged file (ReadMidiBytes) is
// imported as far as it can be read, with a warning. Refused, with the score
// as it was: the header faults, a file over the size cap, no track with
// notes that is not percussion (in a damaged file: no notes could be read),
// and (after the options, which fix the metre) a piece too
// long for the grid. A piece whose clean-up passes make it longer than the
// grid takes (odd lengths are written as whole notes) is found only after
// the score was emptied: it is refused with scoreEmptied set, never cut
// short in silence.
MidiImportResult ImportMidiBytes(MidiBytes bytes);

// Reads the file and imports it.
MidiImportResult ImportMidiFile(const std::string& path);

// The tempo of the music in beats per minute, after the reading: the one in
// force at the file's first note. Many files set 120 at the start and their
// own tempo just before the music; the standard's 120 when no tempo event
// comes before the first note.
int ImportMusicTempo();

}  // namespace sonorel
