#pragma once
// The ranges of the numbers a score file keeps that the program takes as
// whole numbers or lengths. A file holding one outside its range is damaged:
// nothing the program writes lies there, and such a value would reach the
// whole-number conversions of the layout, drawing and playback out of range.

#include <cstdint>
#include <optional>

namespace sonorel {

class ItemReader;

struct ValueRange {
    int low = 0, high = 0;
    bool holds(double v) const { return v >= low && v <= high; }
};

namespace ScoreValueRange {
// The settings read with the score (tempo, metre, octave shift, the
// per-voice values, pans): a section record keeps each as a Long.
inline constexpr ValueRange wholeSetting{INT32_MIN, INT32_MAX};
// The layout values the layout window sets, within its sliders' ranges.
inline constexpr ValueRange lineSpacingAdjust{-810, 1590};
inline constexpr ValueRange pageOffsetY{-1000, 990};
inline constexpr ValueRange pageOffsetX{-956, 956};
inline constexpr ValueRange titleOffsetY{-990, 990};
inline constexpr ValueRange titleOffsetX{-1995, 1995};
inline constexpr ValueRange lyricOffsetY{-600, 600};
inline constexpr ValueRange lyricOffsetX{-195, 195};
inline constexpr ValueRange lyricGap{0, 390};
inline constexpr ValueRange noteSpacingAdjust{-45, 45};
inline constexpr ValueRange dashSpacing{-10, 10};
// Page sizes, line widths and margins, in twips: four times the longest
// side of the largest paper either way is room enough.
inline constexpr ValueRange pageTwips{-100000, 100000};
// The column step, in twips: positions on a line are divided by it.
inline constexpr ValueRange columnStep{1, 100000};
// Font sizes in points; the digits of the notes are never set above 25.
inline constexpr ValueRange fontSize{1, 512};
inline constexpr ValueRange noteFontSize{1, 25};
}  // namespace ScoreValueRange

// The range of layout value `index` (settings 1180..1219); nothing for the
// switches and the values only kept for the file, where any number serves.
std::optional<ValueRange> LayoutValueRange(int index);

// The next item as a setting the program takes as a whole number (within
// ScoreValueRange::wholeSetting); throws ItemError, naming `what`, outside it.
float ReadWholeSetting(ItemReader& in, const char* what);

}  // namespace sonorel
