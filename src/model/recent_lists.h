#pragma once
// The recent-file lists of the File menu and of the electronic keyboard, and
// the tips shown in the title-bar marquee. An unused recent entry holds the
// text EmptyRecentEntry.

#include <string>
#include <vector>

#include "model/bounded_array.h"

namespace sonorel {

inline constexpr const char* EmptyRecentEntry = "空 白";

struct RecentLists {
    BoundedArray<std::string, 1, 6> files;          // RecentFiles
    BoundedArray<std::string, 1, 6> keyboardFiles;  // RecentKeyboardFiles
};

RecentLists& recentLists();

// The tips, filled at start-up.
struct TipsTable {
    std::vector<std::string> tips;
};

TipsTable& tipsTable();

}  // namespace sonorel
