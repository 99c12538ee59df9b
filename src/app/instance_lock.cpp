#include "app/instance_lock.h"

#include <QDir>
#include <QLockFile>
#include <QString>
#include <memory>

#include "model/process_state.h"
#include "platform/file_places.h"

namespace sonorel {
namespace {

struct InstanceLockState {
    std::unique_ptr<QLockFile> lock;
    int slot = -1;
    bool tried = false;  // AcquireInstanceSlot ran
};

InstanceLockState& state()
{
    return processState<InstanceLockState>();
}

QString lockPath(int slot)
{
    return QString::fromStdString(userDataFile("instance-" + std::to_string(slot) + ".lock"));
}

}  // namespace

int AcquireInstanceSlot()
{
    InstanceLockState& s = state();
    if (s.lock)
        return s.slot;
    s.tried = true;
    for (int slot = 0; slot < MaxInstanceSlots; ++slot) {
        auto lock = std::make_unique<QLockFile>(lockPath(slot));
        // A lock whose process has ended is stale at once; a live one never is.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            s.lock = std::move(lock);
            s.slot = slot;
            return slot;
        }
    }
    return -1;
}

void ReleaseInstanceSlot()
{
    InstanceLockState& s = state();
    s.lock.reset();
    s.slot = -1;
    s.tried = false;
}

int instanceSlot()
{
    return state().slot;
}

bool ownsSessionFiles()
{
    return !state().tried || state().slot == 0;
}

bool ownsAutosavePath()
{
    return !state().tried || state().slot >= 0;
}

std::string autosavePath()
{
    int slot = state().slot;
    if (slot <= 0)
        return userDataFile("temp.mus");
    std::string folder = userDataDir() + "/instance-" + std::to_string(slot);
    QDir().mkpath(QString::fromStdString(folder));
    // The file keeps the name "temp.mus": the writer never asks for a title then.
    return folder + "/temp.mus";
}

}  // namespace sonorel
