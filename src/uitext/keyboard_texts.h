#pragma once

#include "uitext/window_texts.h"

namespace sonorel {

// The texts of the electronic keyboard window, applied when it loads.
// Controls are named by their object names; members of control arrays as
// "Label1(6)", "kbdzq(0)". Label1 members 7 to 10 keep their built texts.
WindowTexts SetTextsKeyboard();

}  // namespace sonorel
