#pragma once
// Shared set-up of the app tests: a started model (messages, start-up
// initialisation and an empty score), answered message boxes and scripted
// file dialogs.

#include <deque>
#include <optional>
#include <string>

#include "app/app_services.h"

namespace sonorel::test {

// Message texts, the start-up initialisation and an empty numbered score.
void startModel();

// Answers the file dialogs in order; an empty optional cancels. Records the requests.
struct ScriptedDialogs {
    std::deque<std::optional<std::string>> answers;
    std::deque<FileDialogRequest> asked;
};
ScriptedDialogs& scriptDialogs(std::deque<std::optional<std::string>> answers);

// Reads a whole file (empty when missing).
std::string readFile(const std::string& path);

}  // namespace sonorel::test
