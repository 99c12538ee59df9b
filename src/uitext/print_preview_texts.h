#pragma once

#include "uitext/window_texts.h"

namespace sonorel {

// The texts of the print preview, applied when the window loads.
// Command6 ("复制图片") keeps the text it was built with.
WindowTexts SetTextsPrintPreview();

}  // namespace sonorel
