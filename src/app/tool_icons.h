#pragma once
// The icons of the tool-bar buttons: the desktop icon theme for file,
// transport and editing commands; glyphs of the glyph table for notation
// tools and the instrument palettes; small drawn signs for the rest.

#include <QIcon>

namespace sonorel {

struct ToolButtonDef;

// Sets an icon theme when the platform names none.
void EnsureIconTheme();

QIcon ToolButtonIcon(const ToolButtonDef& button);

}  // namespace sonorel
