#pragma once
// The recent-file lists of the File menu and of the electronic keyboard, and
// the tips shown in the title-bar marquee. An unused recent entry holds the
// text EmptyRecentEntry.

#include <string>
#include <string_view>
#include <vector>

#include "model/bounded_array.h"

namespace sonorel {

inline constexpr const char* EmptyRecentEntry = "空 白";

struct RecentLists {
    BoundedArray<std::string, 1, 6> files;          // RecentFiles
    BoundedArray<std::string, 1, 6> keyboardFiles;  // RecentKeyboardFiles
};

RecentLists& recentLists();

using RecentList = BoundedArray<std::string, 1, 6>;

// Puts `path` on top of a recent list: where it stands in places 2 to 5 it is
// taken out (the places after it move up, the spare place 6 included), then
// places 1..4 move down one and `path` takes place 1. A path already on top
// changes nothing. Returns true when the list changed.
bool MoveToTopOfRecentList(RecentList& list, const std::string& path);
// Reads a recent-list file (one quoted text a line) into places 1, 2, ...
// (at most six; further lines are ignored). Places the file does not fill
// keep their values; a line that is not a text ends the reading.
void ReadRecentList(RecentList& list, std::string_view bytes);
// The list file's bytes: places 1..5, one quoted text a line, an empty
// place written as EmptyRecentEntry.
std::string RecentListFileBytes(const RecentList& list);

// The tips, filled at start-up.
struct TipsTable {
    std::vector<std::string> tips;
};

TipsTable& tipsTable();

}  // namespace sonorel
