#pragma once
// Services of the main window that the file commands, start-up, the view
// commands and the timer call. The main window fills them in when it is
// built; tests fill in their own. An empty one does nothing (a file dialog
// that is not set answers "cancelled").

#include <functional>
#include <optional>
#include <string>

namespace sonorel {

struct FileDialogRequest {
    enum class Kind { open, save } kind = Kind::open;
    std::string title;
    // Qt filter text, e.g. "简谱文件 (*.mjp)".
    std::string filter;
    // Proposed file name (save) or pattern (open).
    std::string proposedName;
    // Extension (without dot) added to a typed name that has none; save only.
    std::string defaultSuffix;
};

struct AppServices {
    // Shows a file dialog; nothing when the user cancels.
    std::function<std::optional<std::string>(const FileDialogRequest&)> chooseFile;
    // The drawing layer's main redraw: paints the visible lines on the
    // screen canvas (the drawing target Pic0). viewHooks().redrawScore calls it.
    std::function<void()> paintScore;
    // Adds bar lines to the score and redraws (the tools menu's 加小节线).
    std::function<void()> addBarLines;
    // Checks the voice-count menu item of the current count.
    std::function<void()> markVoiceCount;
    // The new-score wizard, modal.
    std::function<void()> showNewScoreWizard;
    // Runs after the file name or the modified flag may have changed.
    std::function<void()> documentChanged;
    // A text for the first status-bar panel.
    std::function<void(const std::string&)> showStatus;
};

AppServices& appServices();

}  // namespace sonorel
