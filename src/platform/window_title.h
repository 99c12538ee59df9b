#pragma once
// Room for a window's whole title. A desktop draws the title in its title
// bar beside the window's icon and the minimise, maximise and close buttons,
// and cuts it short ("选择... 性") when the window is narrower than that.

class QWidget;

namespace sonorel {

// The width the window needs for its title bar to show the whole title: the
// title in bold in the window's font, the icon and the three buttons.
int WholeTitleWidth(const QWidget& window);

// Raises the window's minimum width to WholeTitleWidth (never lowers it).
// Call it after setting the title.
void KeepTitleWhole(QWidget& window);

}  // namespace sonorel
