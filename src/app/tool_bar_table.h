#pragma once
// The main window's tool bars with their pictures: the key table of the
// model (model/tool_bar_keys.h), each button with its icon.
//
// Bars 0..2 are the command bars across the top, 3..14 the instrument
// palettes at the right (20 buttons each, keys "a101" .. "a340"), 30 and 31
// the staff bars; "Toolbar2" is the cursor bar of real-time entry and
// "Toolbar3" the two line tools.

#include <span>
#include <string>
#include <vector>

namespace sonorel {

struct ToolButtonDef {
    std::string key;      // "a33"; Toolbar2 uses its Chinese keys
    std::string toolTip;  // empty for none
    // A name of the desktop icon theme, or empty when the icon is drawn
    // from `glyph`.
    std::string themeIcon;
    // A glyph of the glyph table to draw, 0 for none.
    int glyphCode = 0;
    // Otherwise a short text to draw (a sign, a Chinese character); "_N"
    // draws a digit with N underlines, "-N" a digit with N dashes.
    std::string text;
};

struct ToolBarDef {
    int index;         // Toolbar1 element; CursorBar, LineToolBar for Toolbar2, Toolbar3
    std::string name;  // object name: "Toolbar1(0)", "Toolbar2"
    std::vector<ToolButtonDef> buttons;
    bool shownAtStart = true;
};

// Every bar: Toolbar1 elements 0..2, 3..14, 30, 31, then Toolbar2.
const std::vector<ToolBarDef>& toolBarTable();
const ToolBarDef* findToolBar(int index);
const ToolButtonDef* findToolButton(const std::string& key);
// The Toolbar1 element of a key, -1 when none carries it.
int toolBarOfKey(const std::string& key);

}  // namespace sonorel
