/*
 * Keeps the fill-rests flag in the process state and returns it by reference, so callers set and
 * clear it in place.
 */
#include "model/fill_rests_request.h"

#include "model/process_state.h"

namespace sonorel {
namespace {
struct FillRestsState {
    int request = 0;
};
}  // namespace

int& FillRestsRequest()
{
    return processState<FillRestsState>().request;
}

}  // namespace sonorel
