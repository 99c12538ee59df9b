/*
 * Hands out the score header held in the process state.
 */
#include "model/score_header.h"

#include "model/process_state.h"

namespace sonorel {

ScoreHeader& scoreHeader()
{
    return processState<ScoreHeader>();
}

}  // namespace sonorel
