#include "midiin/import_setup.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "midiin/midi_file_reader.h"
#include "midiin/midi_import.h"
#include "midiin/midi_import_hooks.h"
#include "midiin/midi_import_state.h"
#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/key_clef.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/view_hooks.h"

namespace sonorel {

bool ResizeScoreArray(int n)
{
    if (n < 0 || n + 16 > ScoreGrid::maxUpperLine)
        return false;
    // A grid already reserved that far keeps its size (see ReserveImportLines).
    if (grid().upperLine() < n + 16 && !grid().resizeLines(n + 16))
        return false;
    SetLastLineIndex(n);
    // The scroll bar's end is the line count shown: every line in use.
    RequestVerticalScroll(-1, n + 1);
    return true;
}

void ResetMidiImportScore()
{
    ResetScoreDefaults();
    MidiImportState& st = midiImport();
    st.ImportKeyCode = 2;
    st.StaffImportSharps = 0;
    st.PitchDegreeTable.fill(0);
    st.VoicePosition.fill(0);
    st.ImportColumn = st.ImportLine = 0;
    st.ImportRow = 23;
    st.LastNoteColumn = st.LastNoteLine = 0;
    // Tie ids restart with the score's curve ids: no entry of an earlier import may pair.
    st.TieIdByRow.fill(0);
    ResizeScoreArray(17);
}

void ReserveImportLines(int lastLine)
{
    ScoreGrid& g = grid();
    const int upper = std::min(lastLine + 16, ScoreGrid::maxUpperLine);
    // Fresh zeroed storage costs nothing until used; growing line by line
    // would clear and copy the grid again and again.
    if (upper > g.upperLine())
        g.allocate(g.firstColumn(), g.lastColumn(), upper);
}

void ReserveImportLinesFor(int line)
{
    ScoreGrid& g = grid();
    // lastLineIndex follows in steps of 16 (to line + 15 at most), the grid 16 lines beyond it.
    const int needed = std::min(line + 31, ScoreGrid::maxUpperLine);
    if (needed <= g.upperLine())
        return;
    // A grid that has to grow takes at least twice its lines at once: growing
    // it 16 lines a time would copy the written lines again and again.
    const int upper = std::min(std::max(needed, 2 * g.upperLine()), ScoreGrid::maxUpperLine);
    if (!g.resizeLines(upper))
        g.resizeLines(needed);
}

void TrimImportLines()
{
    const long long upper = settings().whole(S::lastLineIndex) + 16;
    if (grid().upperLine() > upper)
        grid().resizeLines(static_cast<int>(upper));
}

void BuildPitchDegreeTable()
{
    MidiImportState& st = midiImport();
    st.PitchDegreeTable.fill(128);
    static constexpr int steps[7] = {0, 2, 4, 5, 7, 9, 11};
    for (int k = 0; k <= 6; ++k) {
        const int b = st.ImportKeyCode + 22 + 12 * k;
        for (int d = 0; d < 7; ++d) {
            const int p = b + steps[d];
            if (p >= 0 && p <= 127)
                st.PitchDegreeTable[static_cast<std::size_t>(p)] = 1 << d;
        }
    }
}

int ScaleMissWeight(int pitch)
{
    if (pitch <= 0 || pitch > 127)
        return 0;
    return midiImport().PitchDegreeTable[static_cast<std::size_t>(pitch)] == 128 ? 2 : 0;
}

int PitchToDegree(int pitch)
{
    const auto& table = midiImport().PitchDegreeTable;
    if (pitch < 0 || pitch > 127)
        return 128;
    int d = table[static_cast<std::size_t>(pitch)];
    // An out-of-key pitch is written as the flat of the degree above it;
    // below the lowest degree the octave marks reach there is none (the
    // degree above would sound three octaves too high).
    const int lowest = midiImport().ImportKeyCode + 22;
    if (pitch != 0 && d == 128)
        d = pitch + 1 <= 127 && pitch >= lowest ? table[static_cast<std::size_t>(pitch + 1)] : 128;
    return d;
}

int EstimateImportKey()
{
    const MidiImportState& st = midiImport();
    // The notes of every voice (drum tracks are no voices) by pitch class;
    // the later parts of a tie are the same note.
    std::array<long long, 12> notes{};
    for (int v = 0; v <= st.ImportLastVoice && v < ImportMaxVoices; ++v) {
        const EventNode* h = st.TrackLists[static_cast<std::size_t>(v)];
        for (const EventNode* x = h->下节点; x->isEvent(); x = x->下节点)
            if (x->isNote() && (x->延长 == 0 || x->延长 == 1))
                ++notes[x->音高 % 12];
    }
    // The key whose major scale holds the most of them; among keys that hold
    // as many, the one of the fewest sharps or flats (so C, whenever it is
    // one of them: a tune with no fourth and no seventh, which says C major
    // or nothing), then the flat key.
    static constexpr int steps[7] = {0, 2, 4, 5, 7, 9, 11};
    int best = 2;
    long long bestHeld = -1;
    for (int k = 0; k < 12; ++k) {
        const int tonic = (k + 22) % 12;  // key code 2 is C
        long long held = 0;
        for (int s : steps)
            held += notes[static_cast<std::size_t>((tonic + s) % 12)];
        const int sharps = KeyCodeToMidiSharps(k).value_or(0), bestSharps = KeyCodeToMidiSharps(best).value_or(0);
        const bool fewer = std::abs(sharps) < std::abs(bestSharps) ||
                           (std::abs(sharps) == std::abs(bestSharps) && sharps < bestSharps);
        if (held > bestHeld || (held == bestHeld && fewer)) {
            best = k;
            bestHeld = held;
        }
    }
    return best;
}

void ChooseImportClefs()
{
    MidiImportState& st = midiImport();
    for (int v = 0; v <= st.ImportLastVoice; ++v) {
        long long sum = 0, count = 0;
        EventNode* h = st.TrackLists[static_cast<std::size_t>(v)];
        for (EventNode* x = h->下节点; x->isEvent(); x = x->下节点)
            if (x->isNote() && x->音高 != 0) {
                sum += x->音高;
                ++count;
            }
        tables().voiceClefs[v] = (count > 0 && sum <= 55 * count) ? ClefCode::Bass : ClefCode::Treble;
    }
}

void ApplyImportStaffKey()
{
    MidiImportState& st = midiImport();
    int s = 0;
    if (st.options.keyChosen)
        s = KeyCodeToMidiSharps(st.options.chosenKey).value_or(0);
    else if (st.info.keyFound == 1)
        s = st.info.keySharps;
    else
        s = KeyCodeToMidiSharps(st.ImportKeyCode).value_or(0);
    SetKeyCellsForStaffLines(s);
    st.StaffImportSharps = s;
}

void SetUpImportedScore()
{
    MidiImportState& st = midiImport();
    SettingsArray& s = settings();
    ScoreTables& tb = tables();
    const int voices = st.ImportLastVoice + 1;
    s[S::voicesPerSystem] = static_cast<float>(voices < 1 ? 1 : voices);
    // Every voice takes the notation of voice 0, the one the voices are written in.
    const int kind = tb.notationKind(0);
    for (int v = 1; v < voices; ++v)
        tb.setNotationKind(v, kind);
    callService(midiImportHooks().voiceCountChanged);

    s[S::tempo] = static_cast<float>(ImportMusicTempo());
    for (int v = 0; v <= st.ImportLastVoice; ++v) {
        s.voicePercussion(v) = 0;
        s.voiceProgram(v) = st.info.trackProgram[static_cast<std::size_t>(v)];
        tb.sections[0].voiceProgram(v) = st.info.trackProgram[static_cast<std::size_t>(v)];
    }
    if (IsStaffLine(0)) {
        ChooseImportClefs();
        ApplyImportStaffKey();
    } else {
        if (st.options.keyChosen)
            st.ImportKeyCode = ((st.options.chosenKey % 12) + 12) % 12;
        else if (st.info.keyFound == 1)
            st.ImportKeyCode = st.info.keyCode;
        else
            st.ImportKeyCode = EstimateImportKey();
        ScoreGrid& g = grid();
        const int fc = g.firstColumn();
        for (int j = 0; j < voices; ++j) {
            if (!g.contains(fc, Row::KeyCell, j))
                continue;
            g(fc, Row::Counter, j).符号类别 += 1;
            ScoreCell& key = g(fc, Row::KeyCell, j);
            key.符号类别 = Sym::Key;
            key.音符头 = static_cast<std::uint8_t>(st.ImportKeyCode);
            tb.keyInfo[j + 1] = st.ImportKeyCode - 2;
        }
    }
    if (st.options.chosenTempo != 0)
        s[S::tempo] = st.options.chosenTempo;
    s[S::keyboardTempo] = s[S::tempo];
    if (!IsStaffLine(0))
        BuildPitchDegreeTable();
    // The score's start record carries the imported metre, tempo and programs.
    WriteStartSection();
}

}  // namespace sonorel
