/*
 * Holds the active instrument-set offset and applies it to palette codes.
 */
#include "model/instrument_set.h"

#include "model/process_state.h"

namespace sonorel {

InstrumentSetState& instrumentSetState()
{
    return processState<InstrumentSetState>();
}

int InstrumentInputCode(int code)
{
    // Codes outside 1021..1240 pass unchanged. With the Western offset 512, code 1021 becomes
    // 1533.
    if (code < InstrumentSet::FirstInstrumentCode || code > InstrumentSet::LastInstrumentCode)
        return code;
    return code + instrumentSetState().InstrumentSetOffset;
}

}  // namespace sonorel
