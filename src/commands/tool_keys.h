#pragma once
// The symbol tool keys: degrees, rest and percussion note, accidentals,
// marks, bar lines and repeat signs, and the two erasers. Each only sets the
// current tool; a canvas click places it.

namespace sonorel {

struct SymbolTool {
    int key;          // key number
    int symbol;       // CurrentSymbol
    int degree;       // CurrentDegree, 0 to keep it
    int glyph;        // GlyphCode; -1 for the palette glyph of the key
    int offsetX, offsetY;  // cursor offsets; -1, -1 keep the previous ones
};

// The tool of a key, nullptr for a key that is no symbol tool.
const SymbolTool* SymbolToolOf(int keyNumber);

void RegisterToolKeys();

}  // namespace sonorel
