#pragma once
// Texts of the MIDI input windows: the input device dialog, and the
// numbered-conversion settings (kept as data for that window).

#include "uitext/window_texts.h"

namespace sonorel {

WindowTexts SetTextsMidiDevices();
WindowTexts SetTextsJianpuConversion();

}  // namespace sonorel
