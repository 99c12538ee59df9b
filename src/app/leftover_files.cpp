#include "app/leftover_files.h"

#include <functional>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "app/recent_files.h"
#include "app/settings_file.h"
#include "instruments/keyboard_files.h"
#include "midiin/midi_port_ini.h"
#include "platform/file_replacement.h"

namespace sonorel {
namespace {

// The files the program writes in its data folder.
std::vector<std::string> ownFiles()
{
    std::vector<std::string> names = {SettingsFileName,         MoreSettingsFileName,   MidiOutPortFileName,
                                      RecentFilesFileName,      KeyboardSettingsFileName, KeyboardRecentFileName,
                                      MidiPortIniName,          "temp.mus"};
    for (int n = 1; n <= 4; ++n)
        names.push_back("zdy" + std::to_string(n));  // computer-key layouts
    for (int n = 0; n <= 9; ++n)
        names.push_back("midi" + std::to_string(n));  // jukebox discs
    return names;
}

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
    whileSlotsIdleFrom(0, [] {
        const std::vector<std::string> names = ownFiles();
        for (int slot = 0; slot < MaxInstanceSlots; ++slot)
            RemoveLeftoverTemporaryFiles(slotFolder(slot), names);
    });
}

}  // namespace sonorel
