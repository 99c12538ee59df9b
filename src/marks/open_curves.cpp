/*
 * Keeps an eight-slot list of open curve heads in process state, with the newest at entry 0. A
 * push shifts everything up and drops the oldest; a removal closes the gap; a lookup by id returns
 * the oldest match.
 */
#include "marks/open_curves.h"

#include <algorithm>

#include "model/process_state.h"

namespace sonorel {

OpenCurves& openCurves()
{
    return processState<OpenCurves>();
}

void PushOpenCurve(long column, long row, long line, long id, std::string_view)
{
    auto& e = openCurves().entries;
    // Entries 0 to 6 move up one, entry 7 (the oldest) is lost, and the new head takes entry 0
    // with filled and toLineEnd set to 1.
    std::move_backward(e.begin(), e.end() - 1, e.end());
    e[0] = {column, row, line, 1, 1, id};
}

void RemoveOpenCurve(int index)
{
    if (index < 0 || index >= OpenCurves::size)
        return;
    auto& e = openCurves().entries;
    // Later entries move down one and the last slot is emptied, so the list stays newest-first
    // with no gaps.
    std::move(e.begin() + index + 1, e.end(), e.begin() + index);
    e.back() = {};
}

void ClearOpenCurves()
{
    openCurves().entries.fill({});
}

int FindOpenCurve(long id)
{
    const auto& e = openCurves().entries;
    // Searching from index 7 downward meets the oldest match first.
    for (int i = OpenCurves::size - 1; i >= 0; --i)
        if (e[static_cast<std::size_t>(i)].id == id)
            return i;
    return -1;
}

}  // namespace sonorel
