#pragma once
// The file dialogs of the main window's file commands.

#include <optional>
#include <string>

class QWidget;

namespace sonorel {

struct FileDialogRequest;

// Shows an open or save dialog; nothing when cancelled. The save dialog asks
// nothing itself: the file commands ask before overwriting.
std::optional<std::string> ShowFileDialog(QWidget* parent, const FileDialogRequest& request);

}  // namespace sonorel
