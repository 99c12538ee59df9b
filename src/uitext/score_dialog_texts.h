#pragma once
// The texts of the small score dialogs, applied when each window loads:
// page number, instrument marks, line properties, bar-number style, jump
// labels, credits, grace notes, key selection, stereo and text input.
// Array members are named "Name_index".

#include "uitext/window_texts.h"

namespace sonorel {

WindowTexts SetTextsPageNumber();         // "打印前设置"
WindowTexts SetTextsInstrumentMarks();    // "设置音色标记"
WindowTexts SetTextsLineSettings();       // "行属性设置"
WindowTexts SetTextsBarNumberStyle();     // "小节号风格"; the combo's hint is BarNumberComboHint
WindowTexts SetTextsJumpSettings();       // "设置跳转"
WindowTexts SetTextsAuthors();            // "设置作曲、作词"; the two text boxes' first contents
WindowTexts SetTextsGraceNotes();         // "添加倚音"
WindowTexts SetTextsKeySelect();          // "选择调性"
WindowTexts SetTextsStereo();             // "设置立体声"
WindowTexts SetTextsTextInput();          // "请输入文本"

// The hint standing in the bar-number interval box until an item is picked.
QString BarNumberComboHint();

// "声部 1".."声部 16": the number written with a blank for its sign.
QString VoiceLabel(int voiceFromOne);

}  // namespace sonorel
