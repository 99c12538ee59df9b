/*
 * Interns cell texts in a process-wide pool. assign looks a text up in the id map and appends it
 * only when it is new; str maps a handle back to its text. The map's keys view strings stored in
 * the deque, so those strings must stay where they are.
 */
#include "model/cell_text.h"

#include <deque>
#include <unordered_map>

#include "model/process_state.h"

namespace sonorel {
namespace {

struct TextPool {
    std::deque<std::string> texts{std::string()};  // deque: references stay valid as it grows
    std::unordered_map<std::string_view, std::uint32_t> ids;
};

}  // namespace

const std::string& CellText::str() const
{
    auto& pool = processState<TextPool>();
    if (id_ >= pool.texts.size())  // a handle from before a state reset
        return pool.texts.front();
    return pool.texts[id_];
}

void CellText::assign(std::string_view s)
{
    if (s.empty()) {
        id_ = 0;
        return;
    }
    auto& pool = processState<TextPool>();
    if (auto it = pool.ids.find(s); it != pool.ids.end()) {
        id_ = it->second;
        return;
    }
    pool.texts.emplace_back(s);
    id_ = static_cast<std::uint32_t>(pool.texts.size() - 1);
    // The key views the pooled copy, not s, so it outlives the caller's string.
    pool.ids.emplace(pool.texts.back(), id_);
}

}  // namespace sonorel
