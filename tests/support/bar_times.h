#pragma once
// What the bars of an entered voice hold, read straight from the grid, for
// the entry tests of both keyboards.

#include <vector>

#include "model/cell_ops.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel::test {

// The quarter beats of each bar of a voice that holds a note, in order over
// the voice's lines (voice, voice + voices, ... up to lastLineIndex). A bar
// ends at a bar line of row 45 or at the line's end (LastColumn - 1). A
// column counts by its numbered note of row 23, or by its first staff note
// of rows -3..44; the notes here carry no dots.
inline std::vector<double> BarBeatsOfVoice(int voice)
{
    const ScoreGrid& g = grid();
    const int voices = settings().voices();
    std::vector<double> bars;
    for (int line = voice; line <= settings().whole(S::lastLineIndex); line += voices) {
        double bar = 0;
        for (int column = g.firstNoteColumn(); column <= g.lastColumn() - 1; ++column) {
            if (g.get(column, Row::Structure, line).符号类别 == Sym::BarLine) {
                if (bar != 0)
                    bars.push_back(bar);
                bar = 0;
                continue;
            }
            for (int row = Row::ElementFirst; row <= Row::ElementLast; ++row) {
                const ScoreCell& c = g.get(column, row, line);
                if ((c.符号类别 == Sym::JianpuNote && row == Row::Main) || c.符号类别 == Sym::StaffNote) {
                    bar += NoteBeats(c.增减时线);
                    break;
                }
            }
        }
        if (bar != 0)
            bars.push_back(bar);
    }
    return bars;
}

}  // namespace sonorel::test
