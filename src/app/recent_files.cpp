#include "app/recent_files.h"

#include "app/settings_file.h"
#include "model/process_state.h"
#include "model/recent_lists.h"
#include "model/score_file_items.h"
#include "platform/file_places.h"

namespace sonorel {
namespace {

struct RecentFilesHook {
    std::function<void()> changed;
};

constexpr int spareEntry = 6;

void announceChange()
{
    if (auto& changed = recentFilesChanged())
        changed();
}

std::string listFileBytes()
{
    ItemWriter w;
    for (int i = 1; i <= RecentFilesShown; ++i)
        w.string(recentFileCaption(i - 1)).end();
    return w.take();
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
    const std::string& entry = recentLists().files[k + 1];
    return isEmptyRecentEntry(entry) ? std::string(EmptyRecentEntry) : entry;
}

void Savefilelist()
{
    if (auto bytes = readUserDataFile(RecentFilesFileName)) {
        auto& files = recentLists().files;
        ItemReader reader(*bytes);
        try {
            for (int i = 1; i <= spareEntry && !reader.atEnd(); ++i)
                files[i] = reader.readString();
        } catch (const ItemError&) {
            // the entries read so far stand
        }
    }
    announceChange();
}

bool Savefilechange(const std::string& path, std::string* error)
{
    if (!MoveToTopOfRecentList(recentLists().files, path))
        return true;
    bool written = writeFileAtomically(userDataFile(RecentFilesFileName), listFileBytes(), error);
    announceChange();
    return written;
}

}  // namespace sonorel
