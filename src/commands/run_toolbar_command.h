#pragma once
// The one dispatcher behind every tool-bar button, shortcut key and tool
// gesture. A key is "a" followed by a whole number ("a33", "a-2"); the bar
// is the tool bar (Toolbar1 element) that holds its button.
//
// A call runs, in order:
//  1. the prologue: unless the key is exempt, the other tool buttons are
//     released, the key's own button pressed, pending two-click tools (a
//     placed head is undone) and the block and scope choices cancelled; a
//     palette key ("a101".."a340", "a76", "a77") selects its symbol;
//  2. the key's handler from the handler table (commands/key_handlers.h);
//     a key with none, other than the palette keys, says "该功能尚未提供。";
//  3. the epilogue: unless the command was a one-shot command or an armed
//     multi-click tool, the key becomes the last insert tool.
// Calls nest: a handler may run further keys. The dispatcher keeps nothing
// of its own between or during calls; everything is in the shared state.

#include <string>

namespace sonorel {

void RunToolbarCommand(const std::string& key, int toolbarIndex);

// Keys whose prologue does nothing.
bool IsExemptKey(int keyNumber);
// Keys the release pass never releases (besides those outside 10..87, 101..340).
bool IsReleaseExemptKey(int keyNumber);
// Keys that run only the frame: the palette symbols, text and grace note.
bool IsPaletteKey(int keyNumber);

// Registers the handlers of the tool, group, scope, tab and staff keys and
// makes the dispatcher reachable through toolbarHooks().runToolbarCommand.
void RegisterDispatcherKeys();

}  // namespace sonorel
