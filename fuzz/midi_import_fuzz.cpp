// Fuzzes the whole MIDI-file import with arbitrary bytes: reading, the
// clean-up and quantising passes and the writers, in numbered and staff
// scores. Besides crashes and sanitizer reports it checks that a refused
// file leaves the score exactly as it was, and that an imported score
// saves and reads back to the same file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "midiin/midi_import.h"
#include "midiin/midi_import_hooks.h"
#include "midiin/midi_import_state.h"
#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "score_fuzz_support.h"

namespace {

void check(bool ok, const char* what, const std::string& reason = {})
{
    fuzzsupport::check(ok, "MIDI import", what, reason);
}

void startFromEmptyScore(int notationKind)
{
    sonorel::SetVoiceKinds(notationKind);
    fuzzsupport::startFromEmptyScore();
}

// The file of the empty score a run starts from, in notation kind 1 or 2,
// written the first time a run starts that way. Every run starts from that
// same score, so a refused file must leave exactly these bytes, whatever
// earlier runs did.
const std::string& emptyScoreBytes(int notationKind)
{
    static std::string bytes[3];
    std::string& b = bytes[notationKind];
    if (b.empty())
        b = sonorel::WriteScoreBytes();
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace sonorel;
    // The last byte (of the file itself) also picks the notation and the options.
    if (size < 1)
        return 0;
    const std::uint8_t choice = data[size - 1];
    fuzzsupport::answerBoxesWithDefaults();
    // The import's event lists go with the score at the end of the run.
    struct EndOfRun {
        fuzzsupport::EmptyScoreAtEnd score;  // starts with one too
        ~EndOfRun()
        {
            midiImport().reset();
            fuzzsupport::answerBoxesWithDefaults();
        }
    } end{fuzzsupport::EmptyScoreAtEnd((choice & 1) ? 2 : 1)};
    const std::string& before = emptyScoreBytes((choice & 1) ? 2 : 1);
    // Pieces longer than a few pages are refused: every line imported is
    // written, read and written again, and a long silence in a small file
    // would otherwise make one run take seconds under the sanitizers. Up
    // to line 64 still gives four systems of sixteen voices, or many
    // systems of a few, and a grid that has to grow. (The cap holds for the
    // lines really written, not only for the estimate made before the
    // score is emptied.)
    midiImportHooks().maxLastLine = 64;
    midiImportHooks().chooseOptions = [choice](const MidiImportInfo&, int, ImportOptions& o) {
        o.startBeat = static_cast<std::uint8_t>((choice >> 1) & 3);
        o.chosenBeats = static_cast<std::uint8_t>((choice >> 3) & 3) == 0 ? 0 : ((choice >> 3) & 3) + 1;
        o.chosenBeatUnit = o.chosenBeats ? 4 : 0;
    };
    MidiImportResult r = ImportMidiBytes(MidiBytes(data, size));
    if (!r.ok) {
        // A piece found too long only after its clean-up is refused with
        // the score emptied (the import command restores its own copy).
        check(r.scoreEmptied || WriteScoreBytes() == before, "a refused file changed the score:", r.reason);
        return 0;
    }
    fuzzsupport::checkRowMarks(size, "MIDI import");
    const std::string written = WriteScoreBytes();
    startFromEmptyScore(1);
    ScoreFileResult again = ReadScoreBytes(written);
    check(again.ok, "the imported score does not read back:", again.reason);
    check(WriteScoreBytes() == written, "the imported score reads back differently");
    return 0;
}
