#include "app/document.h"

#include "model/process_state.h"
#include "model/text_helpers.h"

namespace sonorel {

DocumentState& document()
{
    return processState<DocumentState>();
}

bool scoreHasNoFile()
{
    const std::string& name = document().ScoreFileName;
    return name.empty() || name == ".mus";
}

std::string mainWindowCaption()
{
    // The file name with its extension: a.mjp and a.mus may both be open.
    std::string shown = TitleFromPath("");
    if (!scoreHasNoFile()) {
        const std::string& name = document().ScoreFileName;
        auto slash = name.find_last_of("/\\");
        shown = slash == std::string::npos ? name : name.substr(slash + 1);
    }
    std::string caption = "Sonorel - " + shown;
    if (documentModified())
        caption += " *";
    return caption;
}

}  // namespace sonorel
