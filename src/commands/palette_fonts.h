#pragma once
// The instrument symbol palettes: the code arithmetic of the palette keys,
// the switch between the Chinese and the Western set of instrument marks
// ("a86", 切换符号库) and the choice of the pictures the 220 instrument
// buttons "a121".."a340" show.
//
// Button "aN" (101 <= N <= 340) chooses symbol 900 + N. A mark of an
// instrument palette (symbol 1021..1240) is written into the score with the
// offset of the active set: 1021..1240 in the Chinese set, 1533..1752 in the
// Western set. The common palette ("a101".."a120", 1001..1020) and the
// symbols below 1000 never get an offset.

#include <cstdint>
#include <string>

#include "model/instrument_set.h"

namespace sonorel {


class 扩充字体类 {
public:
    // The symbol code of button "aN": 900 + N, whatever set is active.
    int 计算按钮偏移(int n) const;
    // The code a palette symbol is written with: an instrument mark
    // (1021..1240) gets the active set's offset, every other code stays.
    int 计算输入偏移(int n) const;
    // Switches to the other set: the offset, "a86"'s pressed state and
    // picture, the tool tips of the palette tabs and the palette pictures.
    void 处理中西按钮();
    // Gives the 220 instrument buttons the pictures of a set: "中" Chinese,
    // "西" Western; any other text keeps the pictures they have.
    void 工具栏图标对应(const std::string& set);
};

// The one instance of the process.
扩充字体类& PaletteFonts();

// Registers "a86" in the dispatcher's key table.
void RegisterPaletteKeys();

}  // namespace sonorel
