#pragma once
// What the electronic keyboard window asks of the program around it: the
// file dialogs (tests script them). Empty members use the Qt dialogs.

#include <functional>
#include <optional>
#include <string>

namespace sonorel {

struct KeyboardFileRequest {
    bool save = false;
    std::string title;
    std::string filter;        // Qt filter text
    std::string proposedName;  // proposed name or pattern
};

struct KeyboardServices {
    std::function<std::optional<std::string>(const KeyboardFileRequest&)> chooseFile;
};

KeyboardServices& keyboardServices();

}  // namespace sonorel
