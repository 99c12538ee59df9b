#pragma once
// Services of later subsystems that the main redraw calls: measure
// numbering (editing), the start-of-score settings (playback), the main
// window's per-line text boxes, keyboard focus and status bar, and the
// message box. The line maps come through the start-up services
// (buildLineMaps). The program fills these in when it starts; tests fill in
// their own. An empty one is skipped.

#include <QString>
#include <functional>

namespace sonorel {

struct RedrawServices {
    // Numbers the bar lines and fills the section positions (NumberMeasures).
    std::function<void()> numberMeasures;
    // Puts the settings of the section record of a structure mark in force;
    // 1 when that bar starts a settings change (ApplySettingsMark).
    std::function<int(int column, int row, int line, int mode)> applySettingsMark;
    // Moves the main window's per-line text boxes beside the shown lines.
    std::function<void()> placeLineTextBoxes;
    // Gives the keyboard focus back to the main window.
    std::function<void()> takeFocus;
    // Sets the text of status-bar panel `panel` (1..6, counted from 1).
    std::function<void(int panel, const QString& text)> setStatusPanel;
    // The maximum of the main window's vertical scroll bar.
    std::function<int()> scrollMaximum;
};

RedrawServices& redrawServices();

}  // namespace sonorel
