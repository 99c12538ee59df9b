/*
 * Holds the table of symbol tools and registers one handler per row, which copies the row's
 * symbol, degree, glyph and offsets into the tool state and the cursor. SymbolToolOf looks a key
 * up with a linear search. The rest key also sends any pressed octave button through the
 * dispatcher again, so its handler nests dispatcher calls.
 */
#include "commands/tool_keys.h"

#include "commands/key_handlers.h"
#include "commands/run_toolbar_command.h"
#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

// Keep marks offsets and PaletteGlyph the glyph column; the two share the value -1 but never the
// same column.
constexpr int Keep = -1;
constexpr int PaletteGlyph = -1;

// Row order: key, symbol, degree, glyph, offsetX, offsetY; being a namespace-scope array, its rows
// outlive the handlers that capture them.
constexpr SymbolTool Tools[] = {
    // Note, rest and percussion tools.
    {31, 1, 1, 35, 4, 6},
    {32, 1, 2, 36, 5, 17},
    {33, 1, 4, 37, 5, 17},
    {34, 1, 8, 38, 5, 17},
    {35, 1, 16, 39, 5, 17},
    {36, 1, 32, 40, 5, 17},
    {30, 1, 64, 41, 5, 17},
    {37, 1, 128, 34, 5, 17},
    {87, 1, 1, 120, 4, 6},
    // Accidentals.
    {45, 200, 0, 51, 4, 7},
    {46, 201, 0, 53, 3, 9},
    {70, 202, 0, 54, 5, 9},
    {69, 203, 0, 55, 6, 4},
    {71, 204, 0, 52, 3, 7},
    // Marks.
    {14, 341, 0, 56, 5, 4},
    {15, 42, 0, 96, Keep, Keep},
    {16, 300, 0, 88, 2, 2},
    {17, 303, 0, 90, 3, 3},
    {38, 305, 0, 87, 4, 1},
    {43, 329, 0, 82, Keep, Keep},
    {44, 327, 0, 97, Keep, Keep},
    {41, 209, 0, 109, Keep, Keep},
    // Bar lines and repeat signs.
    {13, 52, 0, 114, 1, 16},
    {61, 141, 0, 114, 1, 13},
    {62, 142, 0, 114, 8, 13},
    {64, 144, 0, 114, 7, 8},
    {63, 145, 0, 114, 7, 8},
    {65, 146, 0, 114, 7, 8},
    {66, 147, 0, 114, 2, 12},
    {78, 148, 0, 114, 7, 8},
    {79, 149, 0, 114, 7, 8},
    {80, 150, 0, 114, 7, 8},
    {81, 151, 0, 114, 7, 8},
    {75, 152, 0, PaletteGlyph, 3, 3},
    // Erasers.
    {18, 54, 0, 119, Keep, Keep},
    {29, 53, 0, 119, Keep, Keep},
};

// The octave keys in the order the rest key sends them.
constexpr int OctaveKeys[] = {7, 8, 55, 9, 10, 56};

void selectTool(const SymbolTool& t)
{
    settings()[S::toolSubMode] = 0;
    ToolState& tool = toolState();
    tool.CurrentSymbol = t.symbol;
    // A degree of 0 leaves CurrentDegree as it was.
    if (t.degree)
        tool.CurrentDegree = t.degree;
    CursorGlyph& cursor = cursorGlyph();
    // Only key 75 has PaletteGlyph, so its cursor takes paletteGlyphs().code[75].
    cursor.code = t.glyph == PaletteGlyph ? paletteGlyphs().code[t.key] : t.glyph;
    // Only offsetX is tested; every row with Keep has it in both columns.
    if (t.offsetX != Keep) {
        cursor.offsetX = t.offsetX;
        cursor.offsetY = t.offsetY;
    }
    // A rest has no octave: a pressed octave button is sent again, which clears it.
    if (t.key == 37)
        for (int k : OctaveKeys)
            if (toolBarModel().pressed(0, k))
                RunToolbarCommand(KeyOfNumber(k), 0);
}

}  // namespace

const SymbolTool* SymbolToolOf(int keyNumber)
{
    // The first row with the key wins; a key with no row gives nullptr.
    for (const SymbolTool& t : Tools)
        if (t.key == keyNumber)
            return &t;
    return nullptr;
}

void RegisterToolKeys()
{
    for (const SymbolTool& t : Tools)
        SetKeyHandler(t.key, [&t] { selectTool(t); });
}

}  // namespace sonorel
