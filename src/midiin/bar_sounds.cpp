#include "midiin/bar_sounds.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "edit/bar_line_types.h"
#include "edit/sort_chord_rows.h"
#include "model/accidental_memory.h"
#include "model/cell_ops.h"
#include "model/jianpu_note_pitch.h"
#include "model/pitch.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {
namespace {

bool isNumberedChordRow(int row)
{
    return std::find(std::begin(ChordRows), std::end(ChordRows), row) != std::end(ChordRows);
}

// The own accidental that moves a note by `change` semitones (a natural for
// none), 0 when there is none.
int accidentalOfChange(int change)
{
    switch (change) {
    case -2: return Accidental::DoubleFlat;
    case -1: return Accidental::Flat;
    case 0: return Accidental::Natural;
    case 1: return Accidental::Sharp;
    case 2: return Accidental::DoubleSharp;
    default: return 0;
    }
}

// Walks the voice's previous line, then the line of (column, line) and, as
// long as no bar line ended the bar, the voice's next line, cell by cell in
// the playback's order, keeping the accidentals in force. Each note from
// (column, line) on to the bar's end (rests aside) goes to
// `visit(note, trial)`, which returns the own accidental the note is to
// sound with; `trial(accidental)` is the key it would sound with that one.
template <class Visit>
void walkBar(const ScoreGrid& g, int column, int line, Visit visit)
{
    const int voices = settings().voices();
    const int lines[3] = {line - voices, line, line + voices};
    AccidentalMemory memory;
    int transposition = 0, markShift = 0;
    for (int stage = line - voices >= 0 ? 0 : 1; stage < 3; ++stage) {
        const int l = lines[stage];
        if (l > g.upperLine())
            return;
        const ScoreCell& keyCell = g.get(g.firstColumn(), Row::KeyCell, l);
        const int voice = ((l % voices) + voices) % voices;
        const bool drums = settings().isOne(S::voicePercussion + voice);
        for (int c = g.firstColumn(); c < g.lastColumn(); ++c) {
            if (g.get(c, Row::Counter, l).符号类别 == 0)
                continue;
            const bool from = stage == 2 || (stage == 1 && c >= column);
            const bool keyArea = c < g.firstNoteColumn();
            bool barEnd = false;
            for (int r = Row::ElementFirst; r <= Row::Structure; ++r) {
                const ScoreCell& cell = g.get(c, r, l);
                const int type = cell.符号类别;
                const bool numbered = IsNumberedNoteType(type);
                if (type == Sym::Empty) {
                    continue;
                } else if (type == Sym::Sharp || type == Sym::Flat || type == Sym::DoubleFlat ||
                           type == Sym::Natural || type == Sym::DoubleSharp) {
                    memory.sign(type, r, keyArea);
                    continue;
                } else if (type == Sym::Key) {
                    transposition = cell.音符头 - 2;
                    memory.clearKey();
                    continue;
                } else if (type == Sym::NoteOctaveUp || type == Sym::NoteOctaveDown) {
                    markShift = type == Sym::NoteOctaveUp ? 1 : -1;
                    continue;
                } else if (IsNumberedBarType(type)) {  // the playback forgets the bar's accidentals there
                    memory.clearBar();
                    barEnd = barEnd || from;
                    continue;
                } else if (!(numbered && isNumberedChordRow(r)) && type != Sym::StaffNote) {
                    continue;
                }
                BarNoteSound n{c, r, l, type, cell.音符头, cell.升降记号, 0, 0, 0};
                int unaltered = 0;
                if (numbered) {
                    unaltered = JianpuNotePitch(g, c, r, l, 0, transposition, drums, markShift);
                    n.base = unaltered;
                    if (drums) {
                        unaltered = 59;
                        n.base = unaltered + 12 * markShift;
                    }
                } else {
                    n.base = StaffPositionToPitch(keyCell.音符头, keyCell.升降记号, r) + 12 * markShift;
                    unaltered = n.base;
                }
                // A numbered note's accidental moves its key; a staff note's
                // gives its letter that pitch, whatever the key signature.
                n.natural = numbered || drums ? n.base : StaffPositionToPitch(keyCell.音符头, 0, r) + 12 * markShift;
                markShift = 0;
                const int before = g.get(c - 1, r, l).符号类别;
                auto sound = [&](AccidentalMemory& m, int own) {
                    m.ownAccidental(r, own, keyArea);
                    return m.key(r, n.base, n.natural, unaltered, before, numbered, own);
                };
                int own = n.accidental;
                const bool rest = numbered ? n.head == RestBit : n.head == 2;
                if (from && !rest)
                    own = visit(n, [&](int accidental) {
                        AccidentalMemory trial = memory;
                        return sound(trial, accidental);
                    });
                sound(memory, own);
            }
            if (barEnd)
                return;
        }
    }
}

}  // namespace

BarSounds SoundsOfBarFrom(const ScoreGrid& g, int column, int line)
{
    BarSounds sounds;
    walkBar(g, column, line, [&](BarNoteSound& n, auto trial) {
        n.key = trial(n.accidental);
        sounds.push_back(n);
        return n.accidental;
    });
    return sounds;
}

bool KeepSoundsOfBarFrom(ScoreGrid& g, int column, int line, const BarSounds& before,
                         const std::vector<int>& writtenRows)
{
    bool later = false;
    walkBar(g, column, line, [&](BarNoteSound& n, auto trial) {
        const bool here = n.column == column && n.line == line;
        int target = (n.accidental != 0 ? n.natural : n.base) + Accidental::semitones(n.accidental);  // as written
        if (!here || std::find(writtenRows.begin(), writtenRows.end(), n.row) == writtenRows.end()) {
            const auto was = std::find_if(before.begin(), before.end(), [&](const BarNoteSound& b) {
                return b.column == n.column && b.row == n.row && b.line == n.line && b.type == n.type &&
                       b.head == n.head && b.accidental == n.accidental && b.base == n.base;
            });
            if (was != before.end())
                target = was->key;
        }
        if (trial(n.accidental) == target)
            return n.accidental;
        const int restoring = accidentalOfChange(target - n.natural);
        if (restoring == 0 || trial(restoring) != target)
            return n.accidental;
        g(n.column, n.row, n.line).升降记号 = static_cast<std::int16_t>(restoring);
        later = later || !here;
        return restoring;
    });
    return later;
}

}  // namespace sonorel
