#include "app/leftover_files.h"

#include <ctime>
#include <functional>
#include <string>

#include "app/instance_lock.h"
#include "platform/file_places.h"
#include "platform/file_replacement.h"

namespace sonorel {
namespace {

// How long ago a temporary file was last written at least, to be a save's
// that was killed: a save under way writes its file now, and a copy of the
// program that starts while this one clears may be saving already. Minutes,
// not seconds: a folder on another machine may keep another clock.
constexpr std::time_t LeftoverAge = 10 * 60;

// Runs `work` while no other copy holds any slot from `slot` on, keeping
// starting copies from taking one meanwhile.
void whileSlotsIdleFrom(int slot, const std::function<void()>& work)
{
    if (slot == MaxInstanceSlots)
        work();
    else
        WhileSlotIdle(slot, [&] { whileSlotsIdleFrom(slot + 1, work); });
}

}  // namespace

void ClearLeftoverTemporaryFiles()
{
    if (instanceSlot() < 0)
        return;
    const std::time_t writtenBefore = std::time(nullptr) - LeftoverAge;
    whileSlotsIdleFrom(0, [&] {
        const std::string folder = userDataAccessPath(userDataDir());
        for (int slot = 0; slot < MaxInstanceSlots; ++slot)
            if (slotFolderUsable(slot))
                RemoveLeftoverTemporaryFiles(folder, slotFolderName(slot), writtenBefore);
    });
}

}  // namespace sonorel
