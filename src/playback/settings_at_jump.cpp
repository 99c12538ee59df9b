/*
 * Sorts section marks into per-voice lists in written order, line first and then column, so the
 * marks a voice passes before a place form a prefix found by binary search.
 */
#include "playback/settings_at_jump.h"

#include <algorithm>
#include <utility>

namespace sonorel {
namespace {

bool writtenBefore(const SectionPlace& a, const SectionPlace& b)
{
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

}  // namespace

SectionsInWrittenOrder::SectionsInWrittenOrder(std::vector<SectionPlace> places, int voices)
    : voices_(std::max(1, voices)), byVoice_(static_cast<std::size_t>(voices_) + 1)
{
    for (SectionPlace& p : places) {
        if (p.line < 0)
            continue;
        // Slot 0 stays empty so a 1-based voice indexes its list directly; lines below 0 are
        // dropped.
        byVoice_[static_cast<std::size_t>(p.line % voices_ + 1)].push_back(std::move(p));
    }
    for (auto& list : byVoice_)
        std::stable_sort(list.begin(), list.end(), writtenBefore);
}

std::vector<std::size_t> SectionsInWrittenOrder::before(int voice, int column, int line) const
{
    std::vector<std::size_t> ids;
    if (voice < 1 || voice > voices_)
        return ids;
    const auto& list = byVoice_[static_cast<std::size_t>(voice)];
    const SectionPlace here{column, line, 0};
    // This is the first mark not written before (column, line), so a mark at that very place is
    // excluded.
    const auto end = std::lower_bound(list.begin(), list.end(), here, writtenBefore);
    ids.reserve(static_cast<std::size_t>(end - list.begin()));
    for (auto it = list.begin(); it != end; ++it)
        ids.push_back(it->id);
    return ids;
}

}  // namespace sonorel
