#include "midiin/midi_import.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "midiin/import_passes.h"
#include "midiin/import_setup.h"
#include "midiin/import_writer.h"
#include "midiin/midi_file_reader.h"
#include "midiin/midi_import_hooks.h"
#include "midiin/midi_import_state.h"
#include "model/key_cells.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/file_places.h"

namespace sonorel {
namespace {

// The bars the longest track needs, laid out for `voices` voices, must fit
// the grid: the lines of every voice with the growth margin.
std::int64_t estimatedLastLine = 0;

bool fitsGrid(int n, int voices, std::string& reason)
{
    const MidiImportState& st = midiImport();
    std::int64_t longest = 0;
    for (int t = 1; t <= n; ++t)
        longest = std::max(longest, TrackLength(t));
    const std::int64_t t = st.TicksPerQuarter;
    const std::int64_t b = st.ImportBeatsPerBar;
    longest += std::int64_t{st.options.startBeat} * t;
    const std::int64_t bar = b * t;
    const std::int64_t bars = (longest + bar - 1) / bar + 1;
    const ImportLineLayout layout = ImportLayout();
    const std::int64_t perLine = std::max(1, layout.columns);
    const std::int64_t positions = bars * (4 * b + 1);
    const std::int64_t systems = positions / perLine + 2;
    const std::int64_t lastLine = systems * voices;
    estimatedLastLine = lastLine;
    if (lastLine + 16 <= std::min(ImportMaxLastLine, midiImportHooks().maxLastLine))
        return true;
    reason = "乐曲太长：" + std::to_string(bars) + "小节、" + std::to_string(voices) + "个声部放不进乐谱。";
    return false;
}

int beatsPerBarFor(const MidiImportState& st)
{
    int b = st.options.chosenBeats != 0 ? st.options.chosenBeats : st.info.timeSigNumerator;
    return b <= 0 ? 4 : b;
}

}  // namespace

int ImportMusicTempo()
{
    const MidiImportState& st = midiImport();
    return st.musicTempo != 0 ? st.musicTempo : ImportTempoDefault;
}

MidiImportResult ImportMidiBytes(MidiBytes bytes)
{
    MidiImportResult result;
    MidiReadResult read = ReadMidiBytes(bytes);
    if (!read.ok) {
        result.reason = read.fault;
        return result;
    }
    MidiImportState& st = midiImport();
    const int n = st.trackCount;
    const int voices = CountImportVoices(n);
    if (voices == 0) {
        result.reason = read.damage.empty() ? "文件里没有可以转换的音符（打击乐音轨不转换）。"
                                            : "MIDI文件已损坏（" + read.damage + "），读不出可以转换的音符。";
        return result;
    }
    if (!read.damage.empty())
        result.warning = "MIDI文件已损坏（" + read.damage + "），只转换了读得出的部分，请核对乐谱。";
    if (const auto& choose = midiImportHooks().chooseOptions) {
        result.optionsShown = true;
        choose(st.info, ImportMusicTempo(), st.options);
    }
    // Only the metres the layout knows; a start beat within the bar.
    if (st.options.chosenBeats < 2 || st.options.chosenBeats > 4) {
        st.options.chosenBeats = 0;
        st.options.chosenBeatUnit = 0;
    }
    st.ImportBeatsPerBar = beatsPerBarFor(st);
    if (st.options.startBeat > st.ImportBeatsPerBar)
        st.options.startBeat = static_cast<std::uint8_t>(st.ImportBeatsPerBar);
    if (!fitsGrid(n, voices, result.reason))
        return result;

    // From here on the score is replaced.
    ResetMidiImportScore();
    QuantiseImportTracks(n);
    SelectImportVoices(n);
    // The grid gets the lines the writing will reach before anything is
    // written: growing it on the way would copy it again and again. (The
    // passes above change the event lists and the metre, no cell.)
    // lastLineIndex grows in steps of 16 past the last line written, the
    // grid 16 beyond that.
    const int voicesPerSystem = std::max(1, st.ImportLastVoice + 1);
    const int lastLine = ImportLastLine(st.ImportLastVoice, voicesPerSystem);
    if (lastLine + 16 > std::min(ImportMaxLastLine, midiImportHooks().maxLastLine)) {
        result.reason = "乐曲太长：写到第" + std::to_string(lastLine + 1) + "行，" + std::to_string(voicesPerSystem) +
                        "个声部放不进乐谱。";
        result.scoreEmptied = true;
        return result;
    }
    ReserveImportLines(std::max(static_cast<int>(estimatedLastLine) + 16, lastLine + 15));
    if (st.info.keyFound)
        SetKeyFromMidiSignature(st.info.keySharps, 0);
    SetUpImportedScore();
    // The lines the writing adds take the clef and key of their voice's
    // lines before them (SetLastLineIndex).
    if (st.ImportLastVoice >= 0)
        WriteImportedVoices(st.ImportLastVoice);
    TrimImportLines();
    const int voiceCount = std::max(0, st.ImportLastVoice + 1);
    const std::vector<UnwrittenByCause> perVoice(st.unwrittenNotes.begin(), st.unwrittenNotes.begin() + voiceCount);
    result.unwrittenCount = st.notesPastLastVoice;
    for (const UnwrittenByCause& v : perVoice)
        for (int n : v)
            result.unwrittenCount += n;
    const std::vector<int> stacked(st.stackedNotes.begin(), st.stackedNotes.begin() + voiceCount);
    std::string tempo;
    if (st.options.chosenTempo == 0 && st.musicTempoInFile != 0 && st.musicTempoInFile != st.musicTempo)
        tempo = TempoOutOfRangeText(st.musicTempoInFile, st.musicTempo);
    for (const std::string& line : {UnwrittenNotesText(perVoice, st.notesPastLastVoice, ImportMaxVoices),
                                    DrumNotesText(st.drumNotes), StackedNotesText(stacked), tempo})
        if (!line.empty())
            result.unwritten += (result.unwritten.empty() ? "" : "\r") + line;
    result.ok = true;
    return result;
}

MidiImportResult ImportMidiFile(const std::string& path)
{
    FileReadFault fault = FileReadFault::none;
    const std::optional<std::string> bytes = readRegularFile(path, MidiFileSizeCap, &fault);
    if (!bytes) {
        MidiImportResult result;
        switch (fault) {
        case FileReadFault::tooLarge: result.reason = MidiFileTooLargeReason(); break;
        case FileReadFault::outOfMemory: result.reason = "内存不足，无法读取文件。"; break;
        default: result.reason = "无法打开文件。"; break;
        }
        return result;
    }
    return ImportMidiBytes(MidiBytes(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

}  // namespace sonorel
