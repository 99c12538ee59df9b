#pragma once
// The main window's tool bars as data, without their pictures: for every bar
// its buttons in order, each with its key and tool tip.
//
// Bars 0..2 are the command bars across the top, 3..14 the instrument
// palettes (20 buttons each, keys "a101".."a340"), 30 and 31 the staff bars;
// CursorBar is the cursor bar of real-time entry and LineToolBar the two
// line tools.

#include <string>
#include <vector>

namespace sonorel {

inline constexpr int CursorBar = -1;    // Toolbar2
inline constexpr int LineToolBar = -3;  // Toolbar3

struct ToolKeyDef {
    std::string key;      // "a33"; the cursor and line-tool bars use Chinese keys
    std::string toolTip;  // empty for none
};

struct ToolBarKeys {
    int index;         // Toolbar1 element, or CursorBar, LineToolBar
    std::string name;  // object name: "Toolbar1(0)", "Toolbar2", "Toolbar3"
    std::vector<ToolKeyDef> buttons;
    bool shownAtStart = true;
};

// Every bar: Toolbar1 elements 0..2, 3..14, 30, 31, then Toolbar2 and Toolbar3.
const std::vector<ToolBarKeys>& toolBarKeys();

}  // namespace sonorel
