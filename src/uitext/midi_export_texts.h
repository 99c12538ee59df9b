#pragma once

#include "uitext/window_texts.h"

namespace sonorel {

// The texts of the MIDI export dialog (title, copyright and extra
// information of the exported file), applied when it loads.
WindowTexts SetTextsMidiExport();

}  // namespace sonorel
