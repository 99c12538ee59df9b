// The walk over the imported voices, the stream layout and the numbered writers.

#include "midiin/import_writer.h"

#include <algorithm>
#include <string>

#include "edit/measure_bounds.h"
#include "edit/measure_check.h"
#include "edit/sort_chord_rows.h"
#include "midiin/held_flats.h"
#include "midiin/import_chords.h"
#include "midiin/import_passes.h"
#include "midiin/import_setup.h"
#include "midiin/midi_import_state.h"
#include "model/cell_ops.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

std::int64_t T()
{
    return midiImport().TicksPerQuarter;
}

// A length d compared with fractions of a quarter note of t ticks (the
// import's T, looked up once a length).
struct Length {
    std::int64_t d, t;
    // d == t * num / den, exactly.
    bool is(std::int64_t num, std::int64_t den) const { return d * den == t * num; }
    bool near(std::int64_t v, std::int64_t k) const { return d >= v - k && d <= v + k; }
    // Within a tick of seven thirty-seconds.
    bool nearSevenThirtySeconds() const { return near(t * 7 / 32, 1); }
};

void countCell(int column, int line)
{
    if (ScoreCell* c = grid().find(column, Row::Counter, line))
        c->符号类别 = static_cast<std::int16_t>(c->符号类别 + 1);
}

ScoreCell* cellAt(int column, int row, int line)
{
    return grid().find(column, row, line);
}

void setType(int column, int row, int line, int type)
{
    if (ScoreCell* c = cellAt(column, row, line))
        c->符号类别 = static_cast<std::int16_t>(type);
}

int beamMark(int group)
{
    return group == 1 ? 1 : group == 2 ? 3 : group == 3 ? 2 : 0;
}

}  // namespace

int DurationToNoteValue(std::int64_t d)
{
    const Length l{d, T()};
    if (8 * d < l.t)
        return 192;
    if (l.is(1, 8) || l.is(3, 16) || l.nearSevenThirtySeconds())
        return 96;
    if (l.is(1, 4) || l.is(3, 8) || l.is(7, 16))
        return 48;
    if (l.is(1, 2) || l.is(3, 4) || l.is(7, 8))
        return 24;
    if (l.is(1, 1) || l.is(3, 2) || l.is(7, 4))
        return 12;
    if (l.is(2, 1) || l.is(3, 1) || l.is(7, 2))
        return 6;
    return 3;
}

int DurationMarkType(std::int64_t d)
{
    const Length l{d, T()};
    if (8 * d < l.t)
        return Sym::Dur32nd;
    if (l.is(1, 8) || l.is(3, 16) || l.nearSevenThirtySeconds())
        return Sym::Dur32nd;
    if (l.is(1, 4) || l.is(3, 8) || l.is(7, 16))
        return Sym::Dur16th;
    if (l.is(1, 2) || l.is(3, 4) || l.is(7, 8))
        return Sym::Dur8th;
    if (l.is(1, 1) || l.is(3, 2) || l.is(7, 4))
        return 0;
    if (l.is(2, 1))
        return Sym::DurHalf;
    if (l.is(3, 1))
        return Sym::DurDottedHalf;
    if (l.is(7, 2))
        return Sym::DurHalf;
    return Sym::DurWhole;
}

int DurationDots(std::int64_t d)
{
    const Length l{d, T()};
    // "near v ± k" with v a fraction of T: |d·den − T·num| ≤ k·den.
    auto nearFraction = [&](std::int64_t num, std::int64_t den, std::int64_t k) {
        const std::int64_t diff = d * den - l.t * num;
        return diff >= -k * den && diff <= k * den;
    };
    if (nearFraction(6, 1, 3))
        return 1;
    if (l.is(7, 2))
        return 2;
    if (nearFraction(3, 1, 3))
        return 1;
    if (l.is(7, 4))
        return 2;
    if (nearFraction(3, 2, 2))
        return 1;
    if (l.is(7, 8))
        return 2;
    if (nearFraction(3, 4, 2))
        return 1;
    if (l.is(7, 16))
        return 2;
    if (nearFraction(3, 8, 2))
        return 1;
    if (nearFraction(3, 16, 2))
        return 1;
    if (l.nearSevenThirtySeconds())
        return 2;
    return 0;
}

int PitchOctaveMarkType(int pitch)
{
    const int x = pitch - 58 - midiImport().ImportKeyCode;
    const int o = x >= 0 ? x / 12 : -((-x + 11) / 12);
    switch (o) {
    case 1: return Sym::OctaveUp1;
    case 2: return Sym::OctaveUp2;
    case 3: return Sym::OctaveUp3;
    case -1: return Sym::OctaveDown1;
    case -2: return Sym::OctaveDown2;
    case -3: return Sym::OctaveDown3;
    default: return 0;
    }
}

ImportLineLayout ImportLayout()
{
    const ScoreGrid& g = grid();
    const int fn = g.firstNoteColumn(), last = g.lastColumn();
    switch (midiImport().ImportBeatsPerBar) {
    case 3: return {last - fn - 2, fn + 1};
    case 2: return {last - fn, fn};
    default: return {last - fn - 3, fn + 2};
    }
}

int ImportColumnOf(long long position)
{
    const ImportLineLayout l = ImportLayout();
    if (l.columns <= 0)
        return l.firstColumn;
    return l.firstColumn + static_cast<int>(position % l.columns);
}

namespace {

int lineOf(long long position, int v, int voices, const ImportLineLayout& l)
{
    const long long columns = l.columns <= 0 ? 1 : l.columns;
    const long long line = (position / columns) * voices + v;
    return line > ScoreGrid::maxUpperLine ? ScoreGrid::maxUpperLine : static_cast<int>(line);
}

// The position after an event of duration code D and dots at x.
long long positionAfter(long long x, int durationCode, int dots)
{
    const long long d = durationCode <= 0 ? 12 : durationCode;
    x = RoundHalfEven(x * d + 48, d);
    if (dots == 1)
        x = RoundHalfEven(x * d + 24, d);
    return x;
}

}  // namespace

int ImportLineOf(long long position, int v)
{
    return lineOf(position, v, settings().voices(), ImportLayout());
}

int ImportLastLine(int last, int voices)
{
    const MidiImportState& st = midiImport();
    const ImportLineLayout layout = ImportLayout();
    int highest = 0;
    for (int v = 0; v <= last && v < ImportMaxVoices; ++v) {
        // The walk of WriteImportedVoices, positions only: the last position
        // a note, a rest or a bar line of the voice is written at.
        long long x = 0, written = -1;
        const EventNode* h = st.TrackLists[static_cast<std::size_t>(v)];
        for (const EventNode* n = h->下节点; n->isEvent(); n = n->下节点) {
            const std::int64_t d = n->时间;
            if (!n->isNote() && !((n->类别 == 0 || n->类别 == 8) && d != 0))
                continue;
            written = x;
            if (d == 0)
                continue;
            x = positionAfter(x, DurationToNoteValue(d), DurationDots(d));
            if (n->后小节线 == 1)
                written = x++;
        }
        if (written >= 0)
            highest = std::max(highest, lineOf(written, v, voices, layout));
    }
    return highest;
}

bool LocateImportCell(long long position, int v)
{
    MidiImportState& st = midiImport();
    st.ImportColumn = ImportColumnOf(position);
    st.ImportLine = ImportLineOf(position, v);
    if (st.ImportLine > settings().whole(S::lastLineIndex))
        ReserveImportLinesFor(st.ImportLine);
    while (st.ImportLine > settings().whole(S::lastLineIndex)) {
        const long long next = settings().whole(S::lastLineIndex) + 16;
        if (next > ImportMaxLastLine || !ResizeScoreArray(static_cast<int>(next)))
            return false;
    }
    return grid().contains(st.ImportColumn, Row::First, st.ImportLine);
}

void PlaceImportBarLine(long long position, int v)
{
    MidiImportState& st = midiImport();
    if (!LocateImportCell(position, v))
        return;
    setType(st.ImportColumn, Row::Structure, st.ImportLine, Sym::BarLine);
    countCell(st.ImportColumn, st.ImportLine);
    // The check regroups the beams of the bar's staff notes through its
    // services; while none is set it has nothing to do here (its status text
    // is silenced during an import), and the scan of every bar is skipped.
    // Numbered voices are written with their beams and hold no staff note the
    // check could count or regroup: their bars are not scanned either.
    const MeasureCheckServices& checks = measureCheckServices();
    const bool regroups = checks.autoGroup || checks.manualGroup || checks.clearGroupFlags;
    const int column = st.ImportColumn - 1, line = st.ImportLine;
    if (regroups && IsStaffLine(0) && st.ImportColumn > grid().firstNoteColumn()) {
        // The bar runs from the voice's bar line before it on this line (or
        // the line's start) to this one: the only bar lines of the voice's
        // lines are the ones it places, in order. That is what the bounds
        // search of the check would find, up to its reach; at
        // the grid's edges the check searches itself.
        const ScoreGrid& g = grid();
        if (column > g.firstColumn() && st.ImportColumn < g.lastColumn()) {
            const bool barBefore = st.barLine == line && st.barColumn <= column;
            const int reach = column - MeasureScanColumns;
            int first = column;
            if (barBefore && st.barColumn > reach)
                first = st.barColumn;
            else if (!barBefore && g.firstColumn() > reach)
                first = g.firstColumn();
            const int last = barBefore && st.barColumn == column ? column : st.ImportColumn;
            CheckMeasureDurationAltBetween(first, last, line);
        } else {
            CheckMeasureDurationAlt(column, Row::Main, line);
        }
    }
    st.barColumn = st.ImportColumn;
    st.barLine = line;
}

void AdvanceImportPosition(int v, int durationCode, int dots, const EventNode* node)
{
    MidiImportState& st = midiImport();
    long long& x = st.VoicePosition[static_cast<std::size_t>(v)];
    x = positionAfter(x, durationCode, dots);
    if (node->isNote()) {
        st.LastNoteColumn = st.ImportColumn;
        st.LastNoteLine = st.ImportLine;
    }
    if (node->后小节线 == 1) {
        PlaceImportBarLine(x, v);
        x += 1;
    }
    st.ImportRow = Row::Main;
}

void WriteImportedNumberedNote(EventNode* node, int v)
{
    MidiImportState& st = midiImport();
    const int p = node->音高;
    const std::int64_t d = node->时间;
    const int r = st.ImportRow;
    if (!LocateImportCell(st.VoicePosition[static_cast<std::size_t>(v)], v))
        return;
    const int c = st.ImportColumn, l = st.ImportLine;
    // The length's value, dots and mark, worked out once for the chord's notes.
    const int lengthMark = DurationMarkType(d);
    const auto lengthValue = static_cast<std::uint8_t>(DurationToNoteValue(d));
    const auto lengthDots = static_cast<std::uint8_t>(DurationDots(d));
    ScoreGrid& g = grid();
    ScoreCell& note = g(c, r, l);
    note.符号类别 = Sym::JianpuNote;
    // A pitch beyond the octave marks' reach has no degree and is written as
    // a rest, which carries no accidental (SettleImportedChords leaves such
    // a note alone in its column).
    const int degree = PitchToDegree(p);
    note.升降记号 = static_cast<std::int16_t>(ScaleMissWeight(p) != 0 && degree != RestBit ? Accidental::Flat : 0);
    note.音符头 = static_cast<std::uint8_t>(degree);
    setType(c, r - 1, l, PitchOctaveMarkType(p));
    setType(c, r + 1, l, lengthMark);
    note.增减时线 = lengthValue;
    note.附点音符 = lengthDots;
    note.共组合标 = static_cast<std::uint8_t>(beamMark(node->组合));
    if (d != 0 && r != Row::Main) {
        // The chord's notes came in rising pitch (SettleImportedChords), each
        // pitch once: they stand in order from row 23 up. Its last note
        // carries the length and the tie of the column.
        for (int j = Row::Main; j >= r; j -= 6) {
            setType(c, j + 1, l, lengthMark);
            ScoreCell& member = g(c, j, l);
            member.符号类别 = Sym::JianpuNote;
            member.增减时线 = lengthValue;
            member.附点音符 = lengthDots;
            if (node->延长 == 1)
                member.文本串 = "延音头";
        }
    }
    if (node->延长 == 1)
        g(c, r, l).文本串 = "延音头";
    if (node->延长 == 2 || node->延长 == 3) {
        if (node->延长 == 2)
            g(c, r, l).文本串 = "延音尾";
        const std::uint8_t value = g(c, r, l).增减时线, dots = g(c, r, l).附点音符;
        const std::int16_t mark = g.get(c, r + 1, l).符号类别;
        for (int i : {23, 17, 11, 5, -1}) {
            const ScoreCell& from = g.get(st.LastNoteColumn, i, st.LastNoteLine);
            if (from.符号类别 == 0 || from.音符头 == 0)
                continue;
            const std::int16_t octave = g.get(st.LastNoteColumn, i - 1, st.LastNoteLine).符号类别;
            ScoreCell& to = g(c, i, l);
            to.符号类别 = from.符号类别;
            to.升降记号 = from.升降记号;
            to.音符头 = from.音符头;
            setType(c, i - 1, l, octave);
            to.增减时线 = value;
            to.附点音符 = dots;
            setType(c, i + 1, l, mark);
            if (node->延长 == 2)
                to.文本串 = "延音尾";
        }
    }
    countCell(c, l);
    if (d != 0) {
        AdvanceImportPosition(v, g(c, r, l).增减时线, g(c, r, l).附点音符, node);
    } else if (r > ChordRows[0]) {
        // A chord's members fill rows 23, 17, 11, 5 and -1 (never more: see
        // SettleImportedChords).
        st.ImportRow = r - 6;
    }
}

void WriteImportedNumberedRest(EventNode* node, int v)
{
    MidiImportState& st = midiImport();
    const std::int64_t d = node->时间;
    st.ImportRow = Row::Main;
    if (!LocateImportCell(st.VoicePosition[static_cast<std::size_t>(v)], v))
        return;
    const int c = st.ImportColumn, l = st.ImportLine;
    ScoreCell& rest = grid()(c, Row::Main, l);
    rest.符号类别 = Sym::JianpuNote;
    rest.高低音点 = 0;
    rest.升降记号 = 0;
    rest.音符头 = RestBit;
    setType(c, Row::Main + 1, l, DurationMarkType(d));
    rest.增减时线 = static_cast<std::uint8_t>(DurationToNoteValue(d));
    rest.附点音符 = static_cast<std::uint8_t>(DurationDots(d));
    countCell(c, l);
    AdvanceImportPosition(v, rest.增减时线, rest.附点音符, node);
}

namespace {

// Naturals for the notes of every voice's lines that a flat earlier in
// their bar would alter (held_flats.h).
void WriteNaturalsAfterHeldFlats(int last)
{
    ScoreGrid& g = grid();
    const long long voices = std::max<long long>(1, settings().whole(S::voicesPerSystem));
    const long long lastLine = std::min<long long>(settings().whole(S::lastLineIndex), g.upperLine());
    for (int v = 0; v <= last && v < ImportMaxVoices; ++v)
        for (long long l = v; l <= lastLine; l += voices)
            for (int c = g.firstColumn(); c < g.lastColumn(); ++c)
                if (g.get(c, Row::Counter, l).符号类别 != 0)
                    NaturalsAfterHeldAccidentals(g, c, static_cast<int>(l));
}

}  // namespace

void WriteImportedVoices(int last)
{
    MidiImportState& st = midiImport();
    const bool staff = IsStaffLine(0);
    // The bar checks run quietly: no status text and no bell for every bar.
    MeasureCheckServices& checks = measureCheckServices();
    auto status = std::move(checks.showStatus);
    auto beep = std::move(checks.beep);
    checks.showStatus = nullptr;
    checks.beep = [] {};
    for (int v = 0; v <= last && v < ImportMaxVoices; ++v) {
        st.VoicePosition[static_cast<std::size_t>(v)] = 0;
        st.ImportLine = 0;
        st.barLine = -1;
        st.ImportRow = Row::Main;
        SettleImportedChords(v, staff);
        EventNode* h = st.TrackLists[static_cast<std::size_t>(v)];
        for (EventNode* x = h->下节点; x->isEvent(); x = x->下节点) {
            const bool rest = (x->类别 == 0 || x->类别 == 8) && x->时间 != 0;
            if (x->isNote()) {
                if (staff)
                    WriteImportedStaffNote(x, v);
                else
                    WriteImportedNumberedNote(x, v);
            } else if (rest) {
                if (staff)
                    WriteImportedStaffRest(x, v);
                else
                    WriteImportedNumberedRest(x, v);
            }
        }
    }
    WriteNaturalsAfterHeldFlats(last);
    checks.showStatus = std::move(status);
    checks.beep = std::move(beep);
}

}  // namespace sonorel
