#pragma once
// The recent-score list of the File menu: the five score files used last,
// newest first, kept in "savefilew.ini" of the user data folder (five quoted
// texts, one a line, GB18030 on disk). The entries are recentLists().files
// 1..6: 1..5 are shown and saved, 6 is a spare that moves up when a path
// leaves the middle of the list. An entry without a file holds "空 白".
//
// The menu shows the list through recentFileCaption and refreshes itself
// from the hook recentFilesChanged, which runs after every read or update.

#include <functional>
#include <string>

namespace sonorel {

inline constexpr const char* RecentFilesFileName = "savefilew.ini";
inline constexpr int RecentFilesShown = 5;

// Runs after the list was read or changed; empty until the menu sets it.
std::function<void()>& recentFilesChanged();

// The caption of menu item k (0..4): entry k + 1, "空 白" when it names no file.
std::string recentFileCaption(int k);
// True for an entry that stands for no file.
bool isEmptyRecentEntry(const std::string& entry);

// Reads the list file into entries 1, 2, ... (at most six items; more are
// ignored). Entries the file does not fill keep their values; a missing or
// unreadable file changes nothing.
void Savefilelist();

// Puts `path` at the top (taking it out of places 2 to 5 where it stands)
// and rewrites the list file. A path already at the top changes nothing.
// The list changes in memory even when the file cannot be written; that
// failure returns false with the reason in `error`.
bool Savefilechange(const std::string& path, std::string* error = nullptr);

}  // namespace sonorel
