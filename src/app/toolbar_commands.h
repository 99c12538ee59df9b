#pragma once
// The link between the tool-bar buttons and the command dispatcher: the
// window hands every button key to runToolbarCommand; the pressed states
// live in the tool-bar model (model/toolbar_model.h), which
// setButtonPressed and isButtonPressed reach.

#include <functional>
#include <string>

namespace sonorel {

struct ToolbarCommands {
    // Runs the command of a button key on the tool bar with that index
    // (Toolbar1 element; -1 for the real-time cursor bar).
    std::function<void(const std::string& key, int toolBar)> runToolbarCommand;
    std::function<void(const std::string& key, bool pressed)> setButtonPressed;
    std::function<bool(const std::string& key)> isButtonPressed;
};

ToolbarCommands& toolbarCommands();

// Registers the dispatcher's keys, the file keys "a1" (save) and "a2"
// (open), and fills toolbarCommands() with the dispatcher and the model.
void InstallToolbarCommands();

}  // namespace sonorel
