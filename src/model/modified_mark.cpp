/*
 * Keeps the saved image of the score's bytes in process state and sets the modified field by
 * comparing the current bytes against it, telling the view on each change.
 */
#include "model/modified_mark.h"

#include <optional>
#include <string>

#include "model/process_state.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

// The file bytes of the score as last made new, opened or saved.
struct SavedScoreImage {
    std::optional<std::string> bytes;
};

SavedScoreImage& savedImage()
{
    return processState<SavedScoreImage>();
}

void setMark(bool modified)
{
    settings()[S::documentModified] = modified ? 1.0f : 0.0f;
    if (const auto& show = viewHooks().showModified)
        show();
}

}  // namespace

bool documentModified()
{
    return settings().isOne(S::documentModified);
}

void setDocumentModified(bool modified)
{
    // Taking the image before setting the mark means that a later RefreshDocumentModified compares
    // against exactly this state.
    if (!modified)
        savedImage().bytes = WriteScoreBytes();
    setMark(modified);
    if (modified)
        if (const auto& check = viewHooks().checkModified)
            check();
}

void RefreshDocumentModified()
{
    const auto& saved = savedImage().bytes;
    if (!saved)
        return;
    const bool modified = WriteScoreBytes() != *saved;
    // Only a real change of the mark reaches setMark, so the view is not told on every compare.
    if (modified != documentModified())
        setMark(modified);
}

void ForgetSavedScore()
{
    savedImage().bytes.reset();
}

}  // namespace sonorel
