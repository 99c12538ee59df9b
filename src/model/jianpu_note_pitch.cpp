/*
 * Computes the MIDI key of a numbered note from its degree bit and the octave mark in the row
 * above. The grid-and-settings overload reduces the line to its voice and forwards to the explicit
 * overload.
 */
#include "model/jianpu_note_pitch.h"

#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {

int DegreeSemitones(int degreeBit)
{
    switch (degreeBit) {
    case 1: return 1;
    case 2: return 3;
    case 4: return 5;
    case 8: return 6;
    case 16: return 8;
    case 32: return 10;
    case 64: return 12;
    default: return 0;
    }
}

int OctaveMarkSemitones(int symbolType)
{
    switch (symbolType) {
    case Sym::OctaveUp3: return 36;
    case Sym::OctaveUp2: return 24;
    case Sym::OctaveUp1: return 12;
    case Sym::OctaveDown1: return -12;
    case Sym::OctaveDown2: return -24;
    case Sym::OctaveDown3: return -36;
    default: return 0;
    }
}

int JianpuNotePitch(const ScoreGrid& g, int column, int row, int line, int octave, int transposition,
                    bool percussion, int octaveMarkShift)
{
    // Example: degree bit 4 gives 5 and an OctaveUp1 mark above adds 12. With octave 0 and
    // transposition 2, the key is 5 + 12 + 0 + 59 + 2 = 78.
    const int degree = DegreeSemitones(g.get(column, row, line).音符头);
    const int mark = OctaveMarkSemitones(g.get(column, row - 1, line).符号类别);
    // A percussion voice's key is not moved by transposition; only the degree, marks and octave
    // place it.
    const int key = degree + mark + 12 * octave + 59 + (percussion ? 0 : transposition);
    return key + 12 * octaveMarkShift;
}

int JianpuNotePitch(int column, int row, int line, int octave, int transposition)
{
    const SettingsArray& s = settings();
    const int voices = s.voices();
    // The double modulo keeps the voice non-negative for negative lines.
    const int voice = ((line % voices) + voices) % voices;
    return JianpuNotePitch(grid(), column, row, line, octave, transposition, s.isOne(S::voicePercussion + voice),
                           static_cast<int>(s.whole(S::octaveMarkShift)));
}

}  // namespace sonorel
