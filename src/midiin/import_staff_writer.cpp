// The writers of imported notes and rests on staff lines.

#include "marks/curve_token.h"
#include "midiin/import_writer.h"
#include "midiin/midi_import_state.h"
#include "model/pitch.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"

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

long newTieId()
{
    return NextCurveId();
}

}  // namespace

std::string ImportTieToken(bool head, long id)
{
    CurveFields f;
    f.id = static_cast<int>(id);
    f.direction = 'U';
    return FormatCurveToken(head ? CurvePrefix::TieHead : CurvePrefix::TieTail, f);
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
    const int clef = tables().voiceClefs[v];
    const int sharps = st.StaffImportSharps;
    const StaffPosition first = PitchToStaffPosition(clef, sharps, p);
    StaffPosition pos = first;
    if (pos.fit == StaffFit::Above) {
        pos = PitchToStaffPosition(clef, sharps, p - 12);
        if (fits(pos) && g.contains(c, pos.row - 2, l)) {
            g(c, pos.row - 2, l).符号类别 = Sym::NoteOctaveUp;
            g(c, pos.row, l).升降记号 = static_cast<std::int16_t>(pos.accidental);
        }
    }
    if (pos.fit == StaffFit::Below) {
        pos = PitchToStaffPosition(clef, sharps, p + 12);
        if (fits(pos) && g.contains(c, pos.row - 2, l)) {
            g(c, pos.row - 2, l).符号类别 = Sym::NoteOctaveDown;
            g(c, pos.row, l).升降记号 = static_cast<std::int16_t>(pos.accidental);
        }
    }
    int r = pos.row;
    int headCode = 1;
    if (!fits(pos) || !g.contains(c, r - 2, l) || !g.contains(c, r + 1, l)) {
        r = Row::Main;
        headCode = 2;
    }
    ScoreCell& cell = g(c, r, l);
    cell.符号类别 = Sym::StaffNote;
    cell.音符头 = static_cast<std::uint8_t>(headCode);
    if (fits(first))
        cell.升降记号 = static_cast<std::int16_t>(first.accidental);
    cell.增减时线 = static_cast<std::uint8_t>(DurationToNoteValue(d));
    cell.附点音符 = static_cast<std::uint8_t>(DurationDots(d));
    if (fits(first))
        cell.共组合标 = static_cast<std::uint8_t>(beamMark(node->组合));

    if (d != 0 && st.ImportRow != Row::Main) {
        int groupType = 0;
        for (int j = Row::Main; j >= st.ImportRow; j -= 6)
            if (g.get(c, j, l).符号类别 != 0)
                groupType = g.get(c, j, l).符号类别;
        if (first.fit != StaffFit::Above) {
            for (int j = Row::ElementFirst; j <= Row::ElementLast; ++j) {
                ScoreCell& member = g(c, j, l);
                if (member.符号类别 == 0)
                    continue;
                member.符号类别 = static_cast<std::int16_t>(groupType != 0 ? groupType : g(c, r, l).符号类别);
                member.增减时线 = static_cast<std::uint8_t>(DurationToNoteValue(d));
                member.附点音符 = static_cast<std::uint8_t>(DurationDots(d));
                if (node->延长 == 1) {
                    const long id = newTieId();
                    st.TieIdByRow[j] = id;
                    member.文本串 = ImportTieToken(true, id);
                }
            }
        }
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
        for (int i = Row::ElementFirst; i <= Row::ElementLast; ++i) {
            const ScoreCell& from = g.get(st.LastNoteColumn, i, st.LastNoteLine);
            if (from.符号类别 == 0 || from.增减时线 == 0)
                continue;
            ScoreCell& to = g(c, i, l);
            to.符号类别 = from.符号类别;
            to.升降记号 = from.升降记号;
            to.增减时线 = value;
            to.附点音符 = dots;
            if (node->延长 == 2)
                to.文本串 = ImportTieToken(false, st.TieIdByRow[i]);
        }
    }
    if (ScoreCell* counter = g.find(c, Row::Counter, l))
        counter->符号类别 = static_cast<std::int16_t>(counter->符号类别 + 1);
    if (d != 0) {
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
    for (int r = 11; r <= 33; ++r)
        g(c, r, l).符号类别 = 0;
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
