#pragma once
// A glyph-table symbol drawn into a small picture for a dialog button.

#include <QIcon>

namespace sonorel {

// The glyph fitted into a square of `side` pixels, at one and two device
// pixels per pixel.
QIcon GlyphIcon(int glyphCode, int side);

}  // namespace sonorel
