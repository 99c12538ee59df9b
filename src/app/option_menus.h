#pragma once
// The option items of the menus 顺心选项 and 可心工具: flag toggles, choice
// groups and the insert/delete count. Each item's check mark mirrors one
// settings field; several options are on at 0 and show their mark at 0.
// Initform marks every item that the window load marks from the settings.

#include <functional>
#include <string>

namespace sonorel {

// How the option logic reaches the menu items and the window.
struct OptionMenuAccess {
    std::function<void(const std::string& item, bool checked)> setChecked;
    std::function<void(const std::string& item, bool enabled)> setEnabled;
    // The reference ruler strip is shown exactly while 参考标尺 is checked.
    std::function<void(bool visible)> setRulerVisible;
    // Puts the plain window caption back (the marquee speed items).
    std::function<void()> resetCaption;
    // Applies the canvas colour and background picture.
    std::function<void()> applyBackground;
};

// True when `item` is one of the option items; runs its command.
bool RunOptionItem(const std::string& item, const OptionMenuAccess& access);

// Sets the marks of the items the window load marks (Form1.Initform), and
// the canvas background.
void Initform(const OptionMenuAccess& access);

// Marks the item of 小节间隔 that barsPerLine names (the bar lines of a new
// score may have set it to suit the metre).
void MarkBarSpacingItems(const OptionMenuAccess& access);

// 恢复预定: the option defaults, the marks and a redraw.
void RestoreOptionDefaults(const OptionMenuAccess& access);

}  // namespace sonorel
