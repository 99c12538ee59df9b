#pragma once
// The link between the tool-bar buttons and the command dispatcher: the
// window hands every button key to runToolbarCommand, and the dispatcher
// sets the buttons' pressed states through setButtonPressed.

#include <functional>
#include <string>

namespace sonorel {

struct ToolbarCommands {
    // Runs the command of a button key on the tool bar with that index
    // (Toolbar1 element; -1 for the real-time cursor bar).
    std::function<void(const std::string& key, int toolBar)> runToolbarCommand;
    // Filled in by the main window.
    std::function<void(const std::string& key, bool pressed)> setButtonPressed;
    std::function<bool(const std::string& key)> isButtonPressed;
};

ToolbarCommands& toolbarCommands();

}  // namespace sonorel
