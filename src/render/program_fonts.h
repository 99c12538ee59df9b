#pragma once
// The fonts the program needs by name.
//
// Scores name their fonts by the Chinese face names "宋体", "黑体" and
// "楷体_GB2312" (or SimSun, SimHei, KaiTi). RegisterProgramFonts() maps those
// names to the packaged CJK fonts and loads the Emmentaler music font into
// the application's font database; start-up calls it before any text is
// drawn. ValidateFonts() then replaces a slot font that is not installed.

#include <QStringList>

namespace sonorel {

// Registers the substitutions and the music font. Returns false when the
// music font could not be loaded (the music symbols then draw boxed code
// numbers).
bool RegisterProgramFonts();

// The font names the program can draw with: the installed families and the
// registered face names whose substitute is installed.
QStringList ScreenFontNames();

// For font slots 1, 2, 3, 6, 7 and 8: a slot whose font is not among the
// screen font names gets a missing-font message naming that font, and then
// the default font ("宋体" for the title and lyric slots, "黑体" for the
// others), not bold.
void ValidateFonts();

}  // namespace sonorel
