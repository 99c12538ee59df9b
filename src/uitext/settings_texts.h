#pragma once
// The texts of the settings-and-information dialog and of the two small
// playback dialogs (fine adjustment, accompaniment beat velocities), applied
// when each window loads. The settings dialog's instrument lists are filled
// from instrument_names.h, by position.

#include "uitext/window_texts.h"

namespace sonorel {

// The settings-and-information dialog: caption, buttons, the per-voice
// placeholders ("声部 0".."声部 15", "演奏方式0", "打击乐器"), headings and
// column labels. Array members are named "Name_index".
WindowTexts SetTextsSettings();

// The fine-adjustment dialog ("精心调节").
WindowTexts SetTextsAccentAdjust();

// The accompaniment beat-velocity dialog ("伴奏节拍设置").
WindowTexts SetTextsAccompanimentMetre();

}  // namespace sonorel
