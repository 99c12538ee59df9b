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

#include "model/score_file_items.h"

namespace sonorel {

bool MoveToTopOfRecentList(RecentList& list, const std::string& path)
{
    if (list[1] == path)
        return false;
    // Each later entry moves up over a copy of the path; the entry that moved
    // into place i is not compared again.
    for (int i = 2; i <= 5; ++i) {
        if (list[i] == path) {
            for (int j = i; j <= 5; ++j)
                list[j] = list[j + 1];
        }
    }
    for (int j = 5; j >= 2; --j)
        list[j] = list[j - 1];
    list[1] = path;
    return true;
}

void ReadRecentList(RecentList& list, std::string_view bytes)
{
    ItemReader reader(bytes);
    try {
        for (int i = 1; i <= RecentList::high && !reader.atEnd(); ++i)
            list[i] = reader.readString();
    } catch (const ItemError&) {
        // the entries read so far stand
    }
}

std::string RecentListFileBytes(const RecentList& list)
{
    ItemWriter w;
    for (int i = 1; i <= 5; ++i)
        w.string(list[i].empty() ? std::string(EmptyRecentEntry) : list[i]).end();
    return w.take();
}

}  // namespace sonorel
