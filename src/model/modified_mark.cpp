#include "model/modified_mark.h"

#include "model/settings.h"
#include "model/view_hooks.h"

namespace sonorel {

bool documentModified()
{
    return settings().isOne(S::documentModified);
}

void setDocumentModified(bool modified)
{
    settings()[S::documentModified] = modified ? 1.0f : 0.0f;
    if (const auto& show = viewHooks().showModified)
        show();
}

}  // namespace sonorel
