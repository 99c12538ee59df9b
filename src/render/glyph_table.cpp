/*
 * Collects the music-symbol entries of the glyph table and merges them with the instrument entries
 * into one vector sorted by code. GlyphIndex does the merge in its constructor, and
 * processState<GlyphIndex>() hands back that instance. GlyphTable returns a view of its vector,
 * and FindGlyph binary-searches it by code. The lookup depends only on the sort: the literal array
 * and the instrument table are appended one after the other, so neither needs to list its codes in
 * order.
 */
#include "render/glyph_table.h"

#include <algorithm>
#include <array>
#include <vector>

#include "model/process_state.h"

namespace sonorel {
namespace {

using S = GlyphSource;
using A = GlyphAnchor;
using F = GlyphFace;

// Sizes are chosen against the note digits: a music symbol is drawn at
// about 20/15 of the note font size, a staff space is 0.3 em of the clef
// size, and an accidental beside a digit is about three quarters of the
// digit's height.
constexpr GlyphDef musicGlyphs[] = {
    {30, S::NoteFont, "X", 1, A::Ink, 0, 0, F::None, "percussion note head"},
    {34, S::NoteFont, "0", 1, A::Ink, 0, 0, F::None, "rest (digit 0)"},
    {35, S::NoteFont, "1", 1, A::Ink, 0, 0, F::None, "degree 1"},
    {36, S::NoteFont, "2", 1, A::Ink, 0, 0, F::None, "degree 2"},
    {37, S::NoteFont, "3", 1, A::Ink, 0, 0, F::None, "degree 3"},
    {38, S::NoteFont, "4", 1, A::Ink, 0, 0, F::None, "degree 4"},
    {39, S::NoteFont, "5", 1, A::Ink, 0, 0, F::None, "degree 5"},
    {40, S::NoteFont, "6", 1, A::Ink, 0, 0, F::None, "degree 6"},
    {41, S::NoteFont, "7", 1, A::Ink, 0, 0, F::None, "degree 7"},
    {42, S::NoteFont, "8", 1, A::Ink, 0, 0, F::None, "digit 8"},
    {43, S::NoteFont, "9", 1, A::Ink, 0, 0, F::None, "digit 9"},

    {51, S::Emmentaler, "accidentals.sharp", 0.8f, A::Origin, 0, 0, F::None, "sharp"},
    {52, S::Emmentaler, "accidentals.natural", 0.8f, A::Origin, 0, 0, F::None, "natural"},
    {53, S::Emmentaler, "accidentals.flat", 0.8f, A::Origin, 0, 0, F::None, "flat"},
    {54, S::Emmentaler, "accidentals.flatflat", 0.8f, A::Origin, 0, 0, F::None, "double flat"},
    {55, S::Emmentaler, "accidentals.doublesharp", 0.8f, A::Origin, 0, 0, F::None, "double sharp"},
    {56, S::Emmentaler, "scripts.ufermata", 0.9f, A::Ink, 0, 0, F::None, "fermata"},

    // The dynamics ladder: letters of the music font on a common baseline.
    {57, S::Emmentaler, "p", 0.8f, A::Origin, 0, 0.12f, F::None, "piano (p)"},
    {58, S::Emmentaler, "p p", 0.8f, A::Origin, 0, 0.12f, F::None, "pianissimo (pp)"},
    {59, S::Emmentaler, "p p p", 0.8f, A::Origin, 0, 0.12f, F::None, "pianississimo (ppp)"},
    {60, S::Emmentaler, "m p", 0.8f, A::Origin, 0, 0.12f, F::None, "mezzo piano (mp)"},
    {61, S::Emmentaler, "m f", 0.8f, A::Origin, 0, 0.12f, F::None, "mezzo forte (mf)"},
    {62, S::Emmentaler, "f f", 0.8f, A::Origin, 0, 0.12f, F::None, "fortissimo (ff)"},
    {63, S::Emmentaler, "f f f", 0.8f, A::Origin, 0, 0.12f, F::None, "fortississimo (fff)"},
    {64, S::Emmentaler, "s f", 0.8f, A::Origin, 0, 0.12f, F::None, "sforzando (sf)"},
    {65, S::Emmentaler, "f", 0.8f, A::Origin, 0, 0.12f, F::None, "forte (f)"},
    {66, S::Emmentaler, "f p", 0.8f, A::Origin, 0, 0.12f, F::None, "forte-piano (fp)"},

    {71, S::Shape, "graceAfter8", 1, A::Ink, 0, 0, F::None, "after-grace, eighth (后倚音)"},
    {72, S::Shape, "graceBefore8", 1, A::Ink, 0, 0, F::None, "grace before, eighth (前倚音)"},
    {73, S::Shape, "graceAfter16", 1, A::Ink, 0, 0, F::None, "after-grace, sixteenth"},
    {74, S::Shape, "graceBefore16", 1, A::Ink, 0, 0, F::None, "grace before, sixteenth"},
    {75, S::Text, "∨", 0.6f, A::Ink, 0, 0, F::Sans, "breath mark (换气)"},
    {76, S::Emmentaler, "scripts.mordent", 1.0f, A::Ink, 0, 0, F::None, "lower mordent (下波音)"},
    {77, S::Emmentaler, "scripts.prall", 1.0f, A::Ink, 0, 0, F::None, "upper mordent (上波音)"},
    {78, S::Shape, "dashedBar", 1, A::Ink, 0, 0, F::None, "dashed bar line (虚小节线)"},
    {79, S::Emmentaler, "scripts.segno", 0.9f, A::Ink, 0, 0, F::None, "segno"},
    {80, S::Emmentaler, "scripts.coda", 0.8f, A::Ink, 0, 0, F::None, "coda"},
    {81, S::Shape, "durationLine", 1, A::Ink, 0, 0, F::None, "duration underline"},
    {82, S::Text, "8", 0.65f, A::Ink, 0, 0, F::SerifBoldItalic, "ottava"},
    {83, S::Text, "rit.", 0.6f, A::Origin, 0, 0, F::SerifItalic, "ritardando (渐慢)"},
    {84, S::Text, "a tempo", 0.6f, A::Origin, 0, 0, F::SerifItalic, "a tempo (原速)"},
    {85, S::Emmentaler, "scripts.turn", 0.9f, A::Ink, 0, 0, F::None, "turn (回音)"},
    {86, S::Shape, "arpeggio", 1, A::Ink, 0, 0, F::None, "arpeggio (琶音)"},
    {87, S::Emmentaler, "scripts.tenuto", 1.3f, A::Ink, 0, 0, F::None, "tenuto (保持音)"},
    {88, S::Emmentaler, "scripts.sforzato", 1.0f, A::Ink, 0, 0, F::None, "accent (重音)"},
    {89, S::Emmentaler, "scripts.trill", 0.7f, A::Ink, 0, 0, F::None, "trill (颤音)"},
    {90, S::Emmentaler, "scripts.ustaccatissimo", 1.5f, A::Ink, 0, 0, F::None, "staccato (断音)"},
    {91, S::Shape, "tempoNote", 1, A::Ink, 0, 0, F::None, "tempo: quarter note ="},
    {93, S::Emmentaler, "dots.dot", 1.3f, A::Ink, 0, 0, F::None, "octave dot"},
    {96, S::Emmentaler, "dots.dot", 1.3f, A::Ink, 0, 0, F::None, "augmentation dot"},
    {97, S::Text, "8vb", 0.55f, A::Origin, 0, 0, F::SerifBoldItalic, "ottava bassa"},
    {98, S::Text, "8va", 0.55f, A::Origin, 0, 0, F::SerifBoldItalic, "ottava alta"},
    {109, S::Shape, "measureRepeat", 1, A::Ink, 0, 0, F::None, "measure repeat"},
    {110, S::Emmentaler, "scripts.caesura.straight", 0.8f, A::Ink, 0, 0, F::None, "caesura (中断)"},
    {114, S::Shape, "barLine", 1, A::Ink, 0, 0, F::None, "bar line (tool)"},
    {115, S::Brace, "upper", 1, A::Origin, 0, 0, F::None, "piano brace, upper half"},
    {116, S::Brace, "lower", 1, A::Origin, 0, 0, F::None, "piano brace, lower half"},
    {117, S::Shape, "bracketTop", 1, A::Origin, 0, 0, F::None, "bracket, top hook"},
    {118, S::Shape, "bracketBottom", 1, A::Origin, 0, 0, F::None, "bracket, bottom hook"},
    {119, S::Shape, "eraser", 1, A::Ink, 0, 0, F::None, "eraser (tool)"},
    {120, S::Shape, "crosshair", 1, A::Ink, 0, 0, F::None, "placing (tool)"},
    {121, S::Emmentaler, "dots.dot", 1.0f, A::Ink, 0, 0, F::None, "repeat dot"},
    {164, S::Emmentaler, "clefs.G", 1.2f, A::Origin, 0, 0, F::None, "treble clef"},
    {165, S::Emmentaler, "clefs.F", 1.2f, A::Origin, 0, -0.6f, F::None, "bass clef"},
    {166, S::Emmentaler, "clefs.C", 1.2f, A::Origin, 0, -0.3f, F::None, "C clef"},
    {167, S::Emmentaler, "clefs.percussion", 1.2f, A::Origin, 0, -0.3f, F::None, "percussion clef"},
    {168, S::Emmentaler, "clefs.varpercussion", 1.2f, A::Origin, 0, -0.3f, F::None, "percussion clef (box)"},
    {187, S::Shape, "graceUnderline", 1, A::Ink, 0, 0, F::None, "grace-note underline"},

    {235, S::SmallDigit, "0", 1, A::Ink, 0, 0, F::None, "small 0"},
    {236, S::SmallDigit, "1", 1, A::Ink, 0, 0, F::None, "small 1"},
    {237, S::SmallDigit, "2", 1, A::Ink, 0, 0, F::None, "small 2"},
    {238, S::SmallDigit, "3", 1, A::Ink, 0, 0, F::None, "small 3"},
    {239, S::SmallDigit, "4", 1, A::Ink, 0, 0, F::None, "small 4"},
    {240, S::SmallDigit, "5", 1, A::Ink, 0, 0, F::None, "small 5"},
    {241, S::SmallDigit, "6", 1, A::Ink, 0, 0, F::None, "small 6"},
    {242, S::SmallDigit, "7", 1, A::Ink, 0, 0, F::None, "small 7"},
};

// All entries sorted by code, built once per process state.
struct GlyphIndex {
    // Holds every entry of both tables in ascending code order once the constructor has run.
    // GlyphTable's span and FindGlyph's pointers point into this storage, so they stay valid only
    // while this object lives and this vector is not grown or reassigned.
    std::vector<GlyphDef> all;
    GlyphIndex()
    {
        // The music symbols are copied in first, in the order the array lists them.
        all.assign(std::begin(musicGlyphs), std::end(musicGlyphs));
        // The instrument entries are appended after the music entries; their final places are
        // decided only by the sort below.
        auto instruments = InstrumentGlyphTable();
        all.insert(all.end(), instruments.begin(), instruments.end());
        // std::sort is not stable. If two entries ever share a code, which one comes first, and so
        // which one FindGlyph returns, is not fixed. Ordering by code alone is all the binary
        // search needs.
        std::sort(all.begin(), all.end(), [](const GlyphDef& a, const GlyphDef& b) { return a.code < b.code; });
    }
};

}  // namespace

// Returns a read-only view of the merged, sorted entries. The first call anywhere builds the index
// through processState.
std::span<const GlyphDef> GlyphTable()
{
    return processState<GlyphIndex>().all;
}

// Binary search by code over the sorted table, so each call takes logarithmic time. lower_bound
// gives the first entry whose code is not less than the one asked for, and only an exact match is
// returned. For example, code 44 lands on the sharp at 51 and yields nullptr, while code 42 finds
// its own entry. A code past the last entry reaches the end of the table and also yields nullptr.
const GlyphDef* FindGlyph(int code)
{
    // The table is fetched on every call, so a lookup made before any other use also builds the
    // index.
    auto table = GlyphTable();
    // The comparator takes the table entry first and the bare code second, the argument order that
    // lower_bound uses for its comparison.
    auto it = std::lower_bound(table.begin(), table.end(), code,
                               [](const GlyphDef& d, int c) { return d.code < c; });
    // The code check is needed because lower_bound also stops at the next larger code. The pointer
    // returned points into the vector held by the process state.
    return it != table.end() && it->code == code ? &*it : nullptr;
}

}  // namespace sonorel
