/*
 * Sets the process-wide signal handling once at start-up; here only SIGXFSZ, which is ignored.
 */
#include "platform/process_signals.h"

#include <csignal>

namespace sonorel {

void SetUpProgramSignals()
{
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace sonorel
