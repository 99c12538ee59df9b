#pragma once
// The glyph table: what every glyph code the program draws looks like.
//
// Glyph codes below 1021 are the music symbols (and the digits of the note
// font); 1021..1532 the Chinese instrument-technique marks and from 1533 the
// Western ones. Each entry names a drawing: a character of the note font or
// the grace-digit font, glyphs of the Emmentaler music font (by glyph name),
// a text in a packaged font, or a small vector shape. A code without an
// entry draws a boxed code number.
//
// Every glyph is drawn around its reference point: the point a caller
// centres it on. Sizes are in "em" of the glyph's font size (the size the
// caller asks for, in points): `scale` is the size of the drawing's own em
// relative to it, and dx, dy move the drawing after it was anchored.

#include <cstdint>
#include <span>
#include <string_view>

namespace sonorel {

enum class GlyphSource : std::uint8_t {
    NoteFont,    // `text` in the note font (font slot 3): digits, the cross head "X"
    SmallDigit,  // `text` in the grace-digit font (font slot 9)
    Emmentaler,  // Emmentaler glyphs named in `text` (space separated), set side by side
    Brace,       // half of an Emmentaler brace: `text` is "upper" or "lower"
    Text,        // `text` in the packaged font `face`
    Shape,       // the vector shape named `text`
};

// Which height of the drawing is put on the reference point's height;
// across, the ink is always centred on it.
enum class GlyphAnchor : std::uint8_t {
    Ink,     // the middle of the ink
    Origin,  // the drawing's own origin: the pitch of clefs and accidentals, a text's baseline
};

enum class GlyphFace : std::uint8_t {
    None,
    SerifItalic,      // expression words: "rit.", "dolce"
    SerifBoldItalic,  // ottava numbers, fingerings
    SerifBold,        // upright bold letters and numbers
    Sans,             // signs of the symbol blocks: "∨", "↗"
    Chinese,          // technique characters: 泛, 拨, 滑, 颤
};

struct GlyphDef {
    int code;
    GlyphSource source;
    const char* text;
    float scale = 1;
    GlyphAnchor anchor = GlyphAnchor::Ink;
    float dx = 0, dy = 0;
    GlyphFace face = GlyphFace::None;
    const char* meaning = "";
};

// The entry of a code, or nullptr when the code has none.
const GlyphDef* FindGlyph(int code);
// Every entry, by code.
std::span<const GlyphDef> GlyphTable();

// The entries of the instrument palettes (codes from 1021), kept in their own file.
std::span<const GlyphDef> InstrumentGlyphTable();

// Glyph codes with a meaning the drawing relies on.
namespace Glyph {
inline constexpr int PercussionHead = 30;
inline constexpr int Digit0 = 34;  // "0" .. "9" are 34 .. 43
inline constexpr int Sharp = 51, Natural = 52, Flat = 53, DoubleFlat = 54, DoubleSharp = 55;
inline constexpr int Fermata = 56;
inline constexpr int Segno = 79;
inline constexpr int Line = 81;  // a line of DigitWidth, drawn by DrawSymbol itself
inline constexpr int TempoMark = 91;
inline constexpr int OctaveDot = 93;
inline constexpr int AugmentationDot = 96;
inline constexpr int BraceUpper = 115, BraceLower = 116, BracketTop = 117, BracketBottom = 118;
inline constexpr int RepeatDot = 121;
inline constexpr int TrebleClef = 164, BassClef = 165, CClef = 166, PercussionClef = 167,
                     PercussionClef2 = 168;
inline constexpr int GraceUnderline = 187;
inline constexpr int SmallDigit0 = 235;  // "0" .. "7" are 235 .. 242
inline constexpr int FirstChinese = 1021, FirstWestern = 1533;
}  // namespace Glyph

}  // namespace sonorel
