#pragma once
// The palette tabs "a96".."a100" (each opens its group of instrument
// palettes and closes the rest; a second press closes it) and the keys of
// the two staff bars: note values "a-1".."a-7", melodic layers
// "a-13".."a-16" and the row shifts of the top line (-11 up, -12 down).

#include <vector>

namespace sonorel {

struct PaletteTab {
    int key;               // 96..100
    int flag;              // Settings index of its open flag (1238..1242)
    std::vector<int> bars; // the palette bars it shows
};

const std::vector<PaletteTab>& paletteTabs();

void RegisterPaletteTabKeys();
void RegisterStaffKeys();

}  // namespace sonorel
