#pragma once
// The texts of the layout centre "页面设置", applied when it loads.
// Array members are named "Name_index".

#include "uitext/window_texts.h"

namespace sonorel {

WindowTexts SetTextsPageSetup();

}  // namespace sonorel
