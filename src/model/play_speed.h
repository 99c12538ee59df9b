#pragma once
// PlaySpeed: the playback speed setting of the speed slider; the playback
// clock runs at PlaySpeed / 4 of real time (4 = normal speed).

#include "model/process_state.h"

namespace sonorel {

struct PlaySpeed {
    long value = 0;  // start-up sets 4
};

inline PlaySpeed& playSpeed()
{
    return processState<PlaySpeed>();
}

}  // namespace sonorel
