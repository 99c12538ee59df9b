/*
 * Reads and rewrites the recent-score list held in recentLists().files, and runs the
 * recentFilesChanged hook after each read or update so that the menu can refresh.
 */
#include "app/recent_files.h"

#include "app/settings_file.h"
#include "model/process_state.h"
#include "model/recent_lists.h"
#include "platform/file_places.h"

namespace sonorel {
namespace {

struct RecentFilesHook {
    std::function<void()> changed;
};

void announceChange()
{
    if (auto& changed = recentFilesChanged())
        changed();
}

}  // namespace

std::function<void()>& recentFilesChanged()
{
    return processState<RecentFilesHook>().changed;
}

bool isEmptyRecentEntry(const std::string& entry)
{
    return entry.empty() || entry == EmptyRecentEntry;
}

std::string recentFileCaption(int k)
{
    // Item k shows entry k + 1: item 0 shows entry 1, and item 4 shows entry 5.
    const std::string& entry = recentLists().files[k + 1];
    return isEmptyRecentEntry(entry) ? std::string(EmptyRecentEntry) : entry;
}

void Savefilelist()
{
    if (auto bytes = readUserDataFile(RecentFilesFileName))
        ReadRecentList(recentLists().files, *bytes);
    announceChange();
}

bool Savefilechange(const std::string& path, std::string* error)
{
    // False from MoveToTopOfRecentList means the list did not change: nothing is written, the hook
    // does not run, and the call reports success.
    if (!MoveToTopOfRecentList(recentLists().files, path))
        return true;
    bool written = writeUserDataFile(RecentFilesFileName, RecentListFileBytes(recentLists().files),
                                        error, FileKind::programsFile);
    announceChange();
    return written;
}

}  // namespace sonorel
