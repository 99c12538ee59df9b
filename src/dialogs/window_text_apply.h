#pragma once
// Applies a window's texts: the caption (with room for a title bar to show
// it whole), and the text of every child the table names (buttons, labels,
// group boxes); other children keep theirs.

#include "uitext/window_texts.h"

class QWidget;

namespace sonorel {

void ApplyWindowTexts(QWidget* window, const WindowTexts& texts);

// Centres a top-level window on its screen.
void CentreOnScreen(QWidget* window);

}  // namespace sonorel
