/*
 * Gives the AppServices instance that processState holds for this process.
 */
#include "app/app_services.h"

#include "model/process_state.h"

namespace sonorel {

AppServices& appServices()
{
    return processState<AppServices>();
}

}  // namespace sonorel
