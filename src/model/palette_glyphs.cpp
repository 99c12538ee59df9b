/*
 * Fills the palette glyph tables from a fixed list of start-up entries and gives access to the
 * process-wide palette and cursor glyph records.
 */
#include "model/palette_glyphs.h"

#include "model/process_state.h"

namespace sonorel {
namespace {

struct Entry {
    // One start-up row: symbol code, x and y offsets, and glyph code.
    int symbol, x, y, glyph;
};

constexpr Entry StartupEntries[] = {
    {973, 6, 15, 93},   {974, 6, 15, 93},   {975, 6, 15, 78},   {976, 6, 15, 120},
    {977, -5, -5, 120}, {1001, 6, 15, 59},  {1002, 6, 15, 58},  {1003, 6, 15, 57},
    {1004, 6, 15, 60},  {1005, 6, 15, 61},  {1006, 6, 15, 65},  {1007, 6, 15, 62},
    {1008, 6, 15, 63},  {1009, 6, 15, 64},  {1010, 6, 15, 66},  {1011, 6, 5, 75},
    {1012, 6, 15, 89},  {1013, 6, 15, 77},  {1014, 6, 15, 76},  {1015, 6, 15, 80},
    {1016, 6, 15, 83},  {1017, 6, 15, 84},  {1018, 6, 15, 85},  {1019, 6, 15, 86},
    {1020, 6, 15, 110},
};

}  // namespace

PaletteGlyphs& paletteGlyphs()
{
    return processState<PaletteGlyphs>();
}

void FillPaletteGlyphs()
{
    PaletteGlyphs& p = paletteGlyphs();
    for (const Entry& e : StartupEntries) {
        // Tables are indexed from codeBase, so symbol 973 lands at 73 and 1020 at 120; indices not
        // listed keep their previous values.
        int i = e.symbol - PaletteGlyphs::codeBase;
        p.offsetX[i] = e.x;
        p.offsetY[i] = e.y;
        p.code[i] = e.glyph;
    }
}

CursorGlyph& cursorGlyph()
{
    return processState<CursorGlyph>();
}

}  // namespace sonorel
