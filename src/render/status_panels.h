#pragma once
// The status panels of the main window (tempo, metre, voices, first shown
// line, line count) and the instrument name at the start of a first-system
// line.

#include <QString>
#include <array>

namespace sonorel {

// The texts of panels 2 to 6: "速度:100", "节奏:4/4", "共2个声部", "第1行",
// "共32行". The last one counts the vertical scroll bar's maximum.
std::array<QString, 5> StatusPanelTexts();

// Writes StatusPanelTexts() into the main window's panels 2 to 6.
void RefreshStatusPanels();

// Draws the line's time signature (when the metre in force differs from the
// score's start) and, unless the names are hidden, the instrument of the
// line's voice left of the line, on the level of `row`.
void DrawInstrumentName(long column, long row, long d, long line);

}  // namespace sonorel
