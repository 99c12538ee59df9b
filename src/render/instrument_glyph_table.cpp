/*
 * Supplies an instrument glyph table that holds no glyph definitions: the span it returns is
 * always empty.
 */
#include "render/glyph_table.h"

namespace sonorel {

std::span<const GlyphDef> InstrumentGlyphTable()
{
    return {};
}

}  // namespace sonorel
