/*
 * Bumping the generation makes every processState instance rebuild on next use.
 */
#include "model/process_state.h"

namespace sonorel {
namespace detail {
unsigned processStateGeneration = 0;
}

void resetProcessState()
{
    ++detail::processStateGeneration;
}

}  // namespace sonorel
