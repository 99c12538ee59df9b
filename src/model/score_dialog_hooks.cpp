/*
 * Gives access to the process-wide ScoreDialogHooks instance, kept by processState.
 */
#include "model/score_dialog_hooks.h"

#include "model/process_state.h"

namespace sonorel {

ScoreDialogHooks& scoreDialogHooks()
{
    // The same object is returned on every call, so hooks filled at start-up are the ones callers
    // see later.
    return processState<ScoreDialogHooks>();
}

}  // namespace sonorel
