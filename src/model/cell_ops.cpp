/*
 * Small cell operations and predicates over the global score grid, settings and score tables.
 * Edits go through grid().at and reads through grid().get. The voice predicates reduce a line to
 * its voice with the voicesPerSystem setting, then ask tables().notationKind for that voice's
 * kind.
 */
#include "model/cell_ops.h"

#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {

void ClearCell(int column, int row, int line)
{
    ClearCellKeepingCompileFields(grid().at(column, row, line));
}

void ClearCellKeepingCompileFields(ScoreCell& c)
{
    // A default-built cell gives every other field its default value, so only the four
    // compile-pass fields copied here survive the clear.
    ScoreCell cleared;
    cleared.midiKey = c.midiKey;
    cleared.noteMs = c.noteMs;
    cleared.soundMs = c.soundMs;
    cleared.velocity = c.velocity;
    c = cleared;
}

void CopyCell(int dc, int dr, int dl, int sc, int sr, int sl)
{
    const ScoreCell s = grid().at(sc, sr, sl);  // a copy: source and destination may be one cell
    ScoreCell& d = grid().at(dc, dr, dl);
    d.符号类别 = s.符号类别;
    d.增减时线 = s.增减时线;
    d.附点音符 = s.附点音符;
    d.升降记号 = s.升降记号;
    d.高低音点 = s.高低音点;
    d.音符头 = s.音符头;
    d.文本串 = s.文本串;
    d.共组合标 = s.共组合标;
    d.共旋律号 = s.共旋律号;
}

bool IsChordRowType(int t)
{
    return t == -1 || t == 1 || t == 2 || t == 3;
}

bool IsStaffNoteType(int t)
{
    return t == Sym::StaffNote;
}

bool IsNumberedNoteType(int t)
{
    return t == -1 || t == -2 || t == -3 || t == -5 || t == -6 || t == 20;
}

int IsOctaveDotType(int t)
{
    return t >= 58 && t <= 63 ? 1 : 0;
}

int IsStructureMark(int t)
{
    return (t == Sym::BarLine || (t >= 241 && t <= 251) || t == Sym::ScoreStart) ? 1 : 0;
}

bool ColumnHasNote(int column, int line)
{
    const auto& g = grid();
    for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r) {
        int t = g.get(column, r, line).符号类别;
        if (t == Sym::JianpuNote || t == Sym::StaffNote)
            return true;
    }
    return false;
}

int HasNumberedChord(int column, int, int line)
{
    const auto& g = grid();
    int n = 0;
    for (int r = Row::ElementFirst; r <= Row::ElementLast; ++r)
        if (g.get(column, r, line).符号类别 == Sym::JianpuNote)
            ++n;
    return n > 1 ? 1 : 0;
}

double SnapToChordRow(double row)
{
    // Row 0 or below gives -1. Higher rows fall into bands of six, each snapped to one below its
    // top: 3 gives 5, 6.5 gives 11, 18 gives 17, and anything above 18 gives 23.
    if (row <= 0)
        return -1;
    if (row <= 6)
        return 5;
    if (row <= 12)
        return 11;
    if (row <= 18)
        return 17;
    return 23;
}

double NoteBeats(int code)
{
    // Codes 3, 4 and 6 give 4, 3 and 2 beats. From 24 on, each doubling of the code halves the
    // beats, starting at 0.5. Any other code, such as 12, counts as one beat.
    switch (code) {
    case 3: return 4;
    case 4: return 3;
    case 6: return 2;
    case 24: return 0.5;
    case 48: return 0.25;
    case 96: return 0.125;
    case 192: return 0.0625;
    default: return 1;
    }
}

double NoteBeats(int column, int row, int line)
{
    return NoteBeats(grid().get(column, row, line).增减时线);
}

bool IsStaffLine(int line)
{
    long long v = settings().whole(S::voicesPerSystem);
    if (v <= 0)
        return false;
    // The double modulo keeps the voice in 0..v-1 for negative lines too: with 4 voices, line -1
    // gives voice 3.
    long long voice = ((line % v) + v) % v;
    // Voices beyond 32 are not looked up in the tables and count as staff.
    if (voice > 32)
        return true;
    return tables().notationKind(static_cast<int>(voice)) != 1;
}

int ScoreNotationKind()
{
    bool numbered = false, staff = false;
    long long voices = settings().whole(S::voicesPerSystem);
    // Only voices 0..32 are read. Kind 1 marks numbered, 5 or 0 marks staff, and other kinds are
    // ignored. With no voices, neither flag is set and the result is 1.
    for (long long v = 0; v < voices && v <= 32; ++v) {
        int k = tables().notationKind(static_cast<int>(v));
        if (k == 1)
            numbered = true;
        else if (k == 5 || k == 0)
            staff = true;
    }
    if (numbered && staff)
        return 3;
    if (staff)
        return 2;
    return 1;
}

bool HasMixedVoiceKinds()
{
    long long v = settings().whole(S::voicesPerSystem);
    // Voice counts outside 1..33 report no mixing.
    if (v <= 0 || v > 33)
        return false;
    long long last = settings().whole(S::lastLineIndex);
    const auto& t = tables();
    for (long long i = 0; i <= last - 1; ++i)
        if (t.notationKind(static_cast<int>(i % v)) != t.notationKind(static_cast<int>((i + 1) % v)))
            return true;
    return false;
}

bool IsFirstSystemNumberedLine(int p)
{
    const auto& t = tables();
    // Display positions missing from lineMap belong to no line.
    if (!t.lineMap.contains(p))
        return false;
    long long v = settings().voices();
    int line = t.lineMap[p];
    if (line < 0 || line / v != 0)
        return false;
    return t.notationKind(line) == 1;
}

void SetVoiceKinds(int kind)
{
    // Only voices 0..15 are set; higher voices keep their kinds.
    for (int v = 0; v <= 15; ++v)
        tables().setNotationKind(v, kind);
}

}  // namespace sonorel
