#include "model/recent_lists.h"

#include "model/process_state.h"

namespace sonorel {

RecentLists& recentLists()
{
    return processState<RecentLists>();
}

TipsTable& tipsTable()
{
    return processState<TipsTable>();
}

}  // namespace sonorel
