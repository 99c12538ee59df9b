#pragma once
// Disc files of the jukebox ("midi0" .. "midi9" in the user data folder):
// GB18030 text, one record a line ended by CR LF, two fields in double
// quotes separated by a comma: the song's folder (no trailing separator) and
// its file name with its extension, e.g.
//   "/home/li/音乐","Moon.mid"
// Fields read back by the same rules: quotes removed, a comma inside quotes
// belongs to the field; an unquoted field runs to the comma or the line end,
// without its surrounding blanks. A field cannot hold a double quote or a
// line break, so such a path cannot be stored.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sonorel {

struct DiscRecord {
    std::string folder;    // UTF-8
    std::string fileName;  // UTF-8
    bool operator==(const DiscRecord&) const = default;
};

// A disc holds at most this many records; more in a file are ignored.
inline constexpr int DiscCapacity = 500;
inline constexpr int DiscCount = 10;
// Larger disc files are not read: a full disc of the longest paths takes
// about 2 MB.
inline constexpr std::size_t DiscFileSizeCap = 8u << 20;

struct DiscReadResult {
    std::vector<DiscRecord> records;  // at most DiscCapacity, in file order
    bool overfull = false;            // the file held more records than that
};

// The records of a disc file's bytes (blank lines are skipped).
DiscReadResult ReadDiscBytes(std::string_view bytes);
// One record as a line of the file, with its CR LF (GB18030).
std::string DiscRecordLine(const DiscRecord& record);
// True when the record can be written so that it reads back the same.
bool DiscRecordStorable(const DiscRecord& record);

// The file of disc n (0..9): userDataFile("midi" + n).
std::string DiscFilePath(int disc);
// Its name in that folder.
std::string DiscFileName(int disc);

}  // namespace sonorel
