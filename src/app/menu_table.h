#pragma once
// The main window's menus as data: every item with its control name, the
// menu it sits in, its caption, shortcut and designed state. The window
// builds its menu bar from this table and finds items by name.

#include <span>

namespace sonorel {

namespace MenuFlag {
inline constexpr unsigned submenu = 1;     // opens a menu of its own
inline constexpr unsigned separator = 2;
inline constexpr unsigned hidden = 4;
inline constexpr unsigned disabled = 8;
inline constexpr unsigned checkable = 16;
inline constexpr unsigned checked = 32;    // designed with its check mark
}  // namespace MenuFlag

struct MenuEntry {
    const char* name;      // control name; a member of a control array has "(i)"
    const char* parent;    // "" for the menu bar
    const char* caption;   // "-" for a separator
    const char* shortcut;  // QKeySequence text, "" for none
    unsigned flags = 0;
};

// Every entry, each after the menu it sits in, in menu order.
std::span<const MenuEntry> mainMenuTable();

// The entry named `name`, or nullptr.
const MenuEntry* findMenuEntry(const char* name);

}  // namespace sonorel
