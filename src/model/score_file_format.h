#pragma once
// Versions of the score file and the sections each one holds.
//
// Sections, in file order: 1 version text, 2 MIDI texts, 3 header of 27
// items, 4 page and grid values, 5-8 layout values, first-line indent,
// background picture and fonts, 9 per-voice blocks, 10 section table,
// 11 line table, 12 pans, 13 per-line texts, 14 cell lines to the end.

#include <array>
#include <string_view>

namespace sonorel {

struct ScoreFileVersion {
    std::string_view text;   // the file's first item
    bool readable;           // the reader handles this version
    bool pageValues;         // section 4
    bool layoutBlock;        // sections 5 to 8
    bool fontSlot4;          // slot 4 within the fonts of section 8
    bool voiceGrouping;      // the grouping value of each per-voice block
    bool notationKind;       // the notation kind of each per-voice block
    bool sectionTable;       // section 10
    bool sectionGrouping;    // the grouping value of each voice slot of a section record
    bool drumKeys;           // the drum keys of percussion slots in section records
    bool lineTable;          // section 11
    int cellItems;           // items per cell line
    int voiceKindsBefore;    // 0, or the notation kind given to every voice before the per-voice blocks
    int number = 0;          // 20, 30, 31, 40, 50, 51, 60: the version, for its conversions (old_score_versions.h)
};

// Earlier versions hold their cells and texts in older codes; the reader
// converts them as it reads (old_score_versions.h).
inline constexpr std::array<ScoreFileVersion, 7> scoreFileVersions{{
    {"jianpu#2.0", true, false, false, false, false, false, false, false, false, false, 6, 0, 20},
    {"jianpu#3.0", true, false, false, false, true, false, true, false, false, false, 7, 1, 30},
    {"jianpu#3.1", true, false, false, false, true, false, true, false, false, false, 9, 1, 31},
    {"jianpu#4.0", true, false, true, false, true, false, true, true, false, true, 9, 1, 40},
    {"jianpuDaz#5.0", true, false, true, true, true, false, true, true, true, true, 14, 5, 50},
    {"jianpuDaz#5.1", true, false, true, true, true, false, true, true, true, true, 17, 5, 51},
    {"jianpuDaz#6.0", true, true, true, true, true, true, true, true, true, true, 17, 0, 60},
}};

// The version files are written in.
inline constexpr const ScoreFileVersion& currentScoreFileVersion = scoreFileVersions.back();

// Limits of what a score file may hold.
namespace ScoreFileLimits {
inline constexpr int maxVoices = 16;        // voices per system
inline constexpr int maxSectionRecord = 5000;
inline constexpr int voiceSlots = 21;       // voice slots of a section record
inline constexpr int drumRows = 48;         // staff rows -3..44
inline constexpr int layoutValueCount = 40; // settings 1180..1219
inline constexpr int storedFontSlots = 8;
inline constexpr int panCount = 16;
inline constexpr int zeroItems = 8;         // items 19..26 of the header, always 0
}  // namespace ScoreFileLimits

}  // namespace sonorel
