#include "model/startup_services.h"

#include "model/process_state.h"

namespace sonorel {

StartupServices& startupServices()
{
    return processState<StartupServices>();
}

}  // namespace sonorel
