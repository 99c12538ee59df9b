/*
 * Runs the layout compile pass with CompileForLayout raised in process state; a scoped guard
 * lowers it again on return or exception.
 */
#include "playback/compile_for_layout.h"

#include "model/process_state.h"
#include "playback/compile_pass.h"

namespace sonorel {

LayoutCompileFlags& layoutCompileFlags()
{
    return processState<LayoutCompileFlags>();
}

void CompileScoreForLayout()
{
    struct Flag {
        Flag() { layoutCompileFlags().CompileForLayout = 1; }
        ~Flag() { layoutCompileFlags().CompileForLayout = 0; }
    } on;
    CompileScore({CompileKind::Layout, false});
}

}  // namespace sonorel
