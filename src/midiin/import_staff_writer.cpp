// The writers of imported notes and rests on staff lines.

#include <array>
#include <cstddef>
#include <optional>

#include "edit/written_rows.h"
#include "marks/curve_token.h"
#include "midiin/import_writer.h"
#include "midiin/midi_import_state.h"
#include "model/pitch.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

int beamMark(int group)
{
    return group == 1 ? 1 : group == 2 ? 3 : group == 3 ? 2 : 0;
}

bool fits(const StaffPosition& p)
{
    return p.fit == StaffFit::OnStaff;
}

// Staff positions of the pitches, worked out once per clef and key: every
// look-up builds the rows of the clef afresh.
struct StaffPositionCache {
    int clef = -1, sharps = 0;
    float octaveShift = 0;
    std::array<std::optional<StaffPosition>, 128> positions;
};

StaffPosition staffPosition(int clef, int sharps, int pitch)
{
    static StaffPositionCache cache;
    if (pitch < 0 || pitch > 127)
        return PitchToStaffPosition(clef, sharps, pitch);
    const float shift = settings()[S::octaveShift];
    if (cache.clef != clef || cache.sharps != sharps || cache.octaveShift != shift) {
        cache.clef = clef;
        cache.sharps = sharps;
        cache.octaveShift = shift;
        cache.positions.fill(std::nullopt);
    }
    auto& slot = cache.positions[static_cast<std::size_t>(pitch)];
    if (!slot)
        slot = PitchToStaffPosition(clef, sharps, pitch);
    return *slot;
}

void touchRow(MidiImportState& st, int row)
{
    if (row >= Row::ElementFirst && row <= Row::ElementLast)
        st.rowsInColumn |= std::uint64_t{1} << (row - Row::ElementFirst);
}

template <class F>
void forEachRow(std::uint64_t rows, F f)
{
    for (int row = Row::ElementFirst; row <= Row::ElementLast; ++row)
        if (rows & (std::uint64_t{1} << (row - Row::ElementFirst)))
            f(row);
}

long newTieId()
{
    return NextCurveId();
}

}  // namespace

std::string ImportTieToken(bool head, long id)
{
    // The ties of an import differ only in their ids: each kind's token is
    // formatted once, with id 0, and a copy gets the id's four digits.
    const std::string_view prefix = head ? CurvePrefix::TieHead : CurvePrefix::TieTail;
    static const std::string blanks[2] = {FormatCurveToken(CurvePrefix::TieTail, CurveFields{}),
                                          FormatCurveToken(CurvePrefix::TieHead, CurveFields{})};
    std::string token = blanks[head ? 1 : 0];
    int n = static_cast<int>(id);
    n = n <= 0 ? 0 : (n - 1) % CurveIdMax + 1;  // as FormatCurveToken wraps it
    for (std::size_t i = prefix.size() + 4; i > prefix.size(); --i, n /= 10)
        token[i] = static_cast<char>('0' + n % 10);
    return token;
}

std::optional<StaffNotePlace> ImportStaffPlaceOf(int pitch, int v)
{
    const std::optional<StaffNotePlace> place =
        StaffNotePlaceOf(tables().voiceClefs[v], midiImport().StaffImportSharps, pitch, staffPosition);
    const ScoreGrid& g = grid();
    const int c = g.firstNoteColumn();
    if (!place || !g.contains(c, place->row - 2, v) || !g.contains(c, place->row + 1, v))
        return std::nullopt;
    return place;
}

void WriteImportedStaffNote(EventNode* node, int v)
{
    MidiImportState& st = midiImport();
    const int p = node->音高;
    const std::int64_t d = node->时间;
    if (!LocateImportCell(st.VoicePosition[static_cast<std::size_t>(v)], v))
        return;
    const int c = st.ImportColumn, l = st.ImportLine;
    ScoreGrid& g = grid();
    if (c != st.rowsColumn || l != st.rowsLine) {
        st.rowsColumn = c;
        st.rowsLine = l;
        st.rowsInColumn = 0;
    }
    const StaffPosition first = staffPosition(tables().voiceClefs[v], st.StaffImportSharps, p);
    // A pitch the staff cannot hold is written as a rest, with no accidental
    // (SettleImportedChords leaves such a note alone in its column).
    std::optional<StaffNotePlace> place = ImportStaffPlaceOf(p, v);
    if (place && node->本字母 != 0)
        place = StaffPlaceOnLetterBelow(tables().voiceClefs[v], p, *place);
    int r = Row::Main;
    int headCode = 2;
    if (place) {
        r = place->row;
        headCode = 1;
        if (place->octaveSign != 0) {
            g(c, r - 2, l).符号类别 = static_cast<std::int16_t>(place->octaveSign);
            touchRow(st, r - 2);
        }
    }
    ScoreCell& cell = g(c, r, l);
    touchRow(st, r);
    cell.符号类别 = Sym::StaffNote;
    cell.音符头 = static_cast<std::uint8_t>(headCode);
    cell.升降记号 = static_cast<std::int16_t>(place ? place->accidental : 0);
    // The length's value and dots, worked out once for the chord's notes.
    const auto lengthValue = static_cast<std::uint8_t>(DurationToNoteValue(d));
    const auto lengthDots = static_cast<std::uint8_t>(DurationDots(d));
    cell.增减时线 = lengthValue;
    cell.附点音符 = lengthDots;
    if (fits(first))
        cell.共组合标 = static_cast<std::uint8_t>(beamMark(node->组合));

    if (d != 0 && st.ImportRow != Row::Main) {
        int groupType = 0;
        for (int j = Row::Main; j >= st.ImportRow; j -= 6)
            if (g.get(c, j, l).符号类别 != 0)
                groupType = g.get(c, j, l).符号类别;
        // The column is fresh: only the rows this chord filled hold anything.
        // Its octave signs stay signs. Every note takes the chord's length,
        // also when the last one stands an octave nearer with a sign.
        forEachRow(st.rowsInColumn, [&](int j) {
            ScoreCell& member = g(c, j, l);
            if (member.符号类别 == 0 || member.符号类别 == Sym::NoteOctaveUp ||
                member.符号类别 == Sym::NoteOctaveDown)
                return;
            member.符号类别 = static_cast<std::int16_t>(groupType != 0 ? groupType : g(c, r, l).符号类别);
            member.增减时线 = lengthValue;
            member.附点音符 = lengthDots;
            if (node->延长 == 1) {
                const long id = newTieId();
                st.TieIdByRow[j] = id;
                member.文本串 = ImportTieToken(true, id);
            }
        });
    }
    if (node->延长 == 1) {
        const long id = newTieId();
        st.TieIdByRow[r] = id;
        g(c, r, l).文本串 = ImportTieToken(true, id);
    }
    if (node->延长 == 2 || node->延长 == 3) {
        if (node->延长 == 2)
            g(c, r, l).文本串 = ImportTieToken(false, st.TieIdByRow[r]);
        const std::uint8_t value = g(c, r, l).增减时线, dots = g(c, r, l).附点音符;
        forEachRow(st.rowsOfLastNote, [&](int i) {
            const ScoreCell& from = g.get(st.LastNoteColumn, i, st.LastNoteLine);
            if (from.符号类别 == Sym::NoteOctaveUp || from.符号类别 == Sym::NoteOctaveDown) {
                // A note's octave sign goes on with it.
                touchRow(st, i);
                g(c, i, l).符号类别 = from.符号类别;
                return;
            }
            if (from.符号类别 == 0 || from.增减时线 == 0)
                return;
            touchRow(st, i);
            ScoreCell& to = g(c, i, l);
            to.符号类别 = from.符号类别;
            to.升降记号 = from.升降记号;
            to.增减时线 = value;
            to.附点音符 = dots;
            if (node->延长 == 2)
                to.文本串 = ImportTieToken(false, st.TieIdByRow[i]);
        });
    }
    if (ScoreCell* counter = g.find(c, Row::Counter, l))
        counter->符号类别 = static_cast<std::int16_t>(counter->符号类别 + 1);
    if (d != 0) {
        st.rowsOfLastNote = st.rowsInColumn;
        AdvanceImportPosition(v, g(c, r, l).增减时线, g(c, r, l).附点音符, node);
        st.ImportRow = Row::Main;
    } else if (st.ImportRow > 5 && st.ImportRow < 41) {
        st.ImportRow -= 6;
    }
}

void WriteImportedStaffRest(EventNode* node, int v)
{
    MidiImportState& st = midiImport();
    const std::int64_t d = node->时间;
    st.ImportRow = Row::Main;
    if (!LocateImportCell(st.VoicePosition[static_cast<std::size_t>(v)], v))
        return;
    const int c = st.ImportColumn, l = st.ImportLine;
    ScoreGrid& g = grid();
    // Rows 11..33 of the column, a row's width apart in the grid; the rows
    // of the line never written are empty already.
    ScoreCell* top = &g(c, 11, l);
    const std::ptrdiff_t stride = g.columnCount();
    for (std::uint64_t rows = WrittenRows(g, l, 11, 33); rows;)
        top[(TakeFirstRow(rows, 11) - 11) * stride].符号类别 = 0;
    ScoreCell& rest = g(c, Row::Main, l);
    rest.符号类别 = Sym::StaffNote;
    rest.音符头 = 2;
    rest.升降记号 = 0;
    rest.增减时线 = static_cast<std::uint8_t>(DurationToNoteValue(d));
    rest.附点音符 = static_cast<std::uint8_t>(DurationDots(d));
    if (ScoreCell* counter = g.find(c, Row::Counter, l))
        counter->符号类别 = static_cast<std::int16_t>(counter->符号类别 + 1);
    AdvanceImportPosition(v, rest.增减时线, rest.附点音符, node);
}

}  // namespace sonorel
