#pragma once
// One cell of the score grid. Field names follow the score file's own names.

#include <cstdint>

#include "model/cell_text.h"

namespace sonorel {

struct ScoreCell {
    // 4-byte fields first, so the record packs into 36 bytes.
    float noteMs = 0;         // note value in ms (compile pass); row-45 bar line: bar number
    CellText 文本串;          // free text, curve tokens, tuplet marks, lyric character
    float xOffset = 0;        // row 46: fractional column offset
    std::int16_t 符号类别 = 0;  // SymbolType; row 46 fill counter; row 47: 1 = selected
    std::int16_t soundMs = 0;   // sounding length in ms (compile pass)
    std::int16_t 升降记号 = 0;  // AccidentalCode; staff key cell: sharps (+) / flats (-)
    std::int16_t 高低音点 = 0;  // octave-dot count, stored only
    std::int16_t beamLevel = 0; // beam height offset
    std::uint8_t yingl = 0;     // pitch as entered; tuplet kind; row-45 mark number
    std::uint8_t 音符头 = 0;    // DegreeBit, KeyCode or ClefCode; row 45: jump target
    std::uint8_t midiKey = 0;   // compile pass
    std::uint8_t velocity = 0;  // compile pass
    std::uint8_t 增减时线 = 0;  // DurationCode
    std::uint8_t 共组合标 = 0;  // beam group: 1 first, 2 inner, 3 last
    std::uint8_t 共颠倒标 = 0;  // stem direction: 0 up, 1 down
    std::uint8_t 附点音符 = 0;  // augmentation dots 0..2
    std::uint8_t 共旋律号 = 0;  // melodic layer 0..2, 5 = all
    std::uint8_t crossStaff = 0;  // 99 shown on the line above, 0 own line, 101 the line below
    std::uint8_t curveFlags = 0;  // curve-head bit flags
    std::uint8_t spare40 = 0;

    friend bool operator==(const ScoreCell&, const ScoreCell&) = default;
};

static_assert(sizeof(ScoreCell) <= 36, "the grid holds millions of cells: keep the record small");

// Symbol types (values of 符号类别).
namespace Sym {
inline constexpr int JianpuNote = -1;
inline constexpr int Empty = 0;
inline constexpr int BarLine = 4;
inline constexpr int StaffNote = 5;
inline constexpr int Dot = 7;
inline constexpr int Sharp = 8, Flat = 9, DoubleFlat = 10, Natural = 12, DoubleSharp = 13;
inline constexpr int ClefTreble = 14, ClefBass = 15;
inline constexpr int TupletStart = 16, TupletEnd = 17;
inline constexpr int Type18 = 18;
inline constexpr int Key = 19;
inline constexpr int SlurStart = 30, SlurEnd = 31;
inline constexpr int TieStart = 32, TieEnd = 33;
inline constexpr int VoltaStart = 34, VoltaEnd = 35;
inline constexpr int Hairpin1Start = 36, Hairpin1End = 37, Hairpin2Start = 38, Hairpin2End = 39;
inline constexpr int OctaveUp3 = 58, OctaveUp2 = 59, OctaveUp1 = 60;
inline constexpr int OctaveDown1 = 61, OctaveDown2 = 62, OctaveDown3 = 63;
inline constexpr int Dur8th = 64, Dur16th = 65, Dur32nd = 66, DurHalf = 67, DurDottedHalf = 68, DurWhole = 69;
inline constexpr int LegacyCurve70 = 70, LegacyCurve71 = 71;
inline constexpr int LyricChar = 89;
inline constexpr int Text = 90;
inline constexpr int Mark91 = 91;
inline constexpr int GraceAfter = 92, GraceBefore = 93;
inline constexpr int MeasureRepeat = 96;
inline constexpr int Accent = 100, Staccato = 103, Tenuto = 105;
inline constexpr int ClefAlto = 123;
inline constexpr int OctaveLineDown = 127, OctaveLineUp = 129;
inline constexpr int NoteOctaveUp = 135, NoteOctaveDown = 137;
inline constexpr int Fermata = 141;
inline constexpr int RepeatStart = 241, RepeatEnd = 242, Jump243 = 243, Fine = 244, DalSegno = 245,
                     DaCapo = 246, Segno = 247, DoubleBar = 248, RepeatBoth = 249, Bar250 = 250,
                     FinalBar = 251;
inline constexpr int LineStartBar = 252;
inline constexpr int ScoreStart = 253;
inline constexpr int PaletteCommon = 1001;        // 1001..1020
inline constexpr int ChineseInstrument = 1021;    // 1021..1532
inline constexpr int WesternInstrument = 1533;    // 1533 and above
}  // namespace Sym

// Accidental codes (升降记号).
namespace Accidental {
inline constexpr int Sharp = 1, DoubleSharp = 2, Natural = 3, Flat = -1, DoubleFlat = -2;
// Semitones an accidental moves its letter by (0 for a natural or none).
inline constexpr int semitones(int accidental)
{
    return accidental >= DoubleFlat && accidental <= DoubleSharp ? accidental : 0;
}
}

// Degree bits (音符头 of a numbered note): degree d (1..7) is bit d-1, a rest 128.
inline constexpr int degreeBit(int degree) { return 1 << (degree - 1); }
inline constexpr int RestBit = 128;

// Grid rows with a fixed role.
namespace Row {
inline constexpr int First = -4, Last = 57;
inline constexpr int ElementFirst = -3, ElementLast = 44;  // every note scan covers these
inline constexpr int Main = 23;                            // main numbered-note row
inline constexpr int KeyCell = 5;                          // at column FirstColumn
inline constexpr int VoltaText = 16;
inline constexpr int Structure = 45;
inline constexpr int Counter = 46;
inline constexpr int Selection = 47;
inline constexpr int LyricFirst = 48, LyricLast = 56;
}  // namespace Row

}  // namespace sonorel
