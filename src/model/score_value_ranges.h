#pragma once
// The ranges of the numbers a score file keeps that the program takes as
// whole numbers or lengths. A file holding one outside its range is damaged:
// nothing the program writes lies there, and such a value would reach the
// whole-number conversions of the layout, drawing and playback out of range.

#include <cstdint>
#include <optional>

namespace sonorel {

class ItemReader;
class SettingsArray;

struct ValueRange {
    int low = 0, high = 0;
};

namespace ScoreValueRange {
// The settings read with the score (tempo, metre, octave shift, the
// per-voice values, pans): a section record keeps each as a Long.
inline constexpr ValueRange wholeSetting{INT32_MIN, INT32_MAX};
// Page sizes, line widths and margins, and the layout values the layout
// window sets (line distance, offsets, gaps), in twips: four times the
// longest side of the largest paper either way is room enough. The window
// keeps its values within its sliders, but a file of an older version may
// hold more; anything a page could show opens.
inline constexpr ValueRange pageTwips{-100000, 100000};
// The column step, in twips: positions on a line are divided by it.
inline constexpr ValueRange columnStep{1, 100000};
// Font sizes in points (0: a slot the score leaves unused).
inline constexpr ValueRange fontSize{0, 1000};
}  // namespace ScoreValueRange

// The range of layout value `index` (settings 1180..1219); nothing for the
// switches and the values only kept for the file, where any number serves.
std::optional<ValueRange> LayoutValueRange(int index);

// The next item as a setting the program takes as a whole number (within
// ScoreValueRange::wholeSetting); throws ItemError, naming `what`, outside it.
float ReadWholeSetting(ItemReader& in, const char* what);

// The voices of a system and the last grid line, as a score file's header
// gives them.
struct HeaderCounts {
    int voices = 0;
    int lastLine = 0;
};

// Reads the seven settings that open a score file's header (the voices, the
// layout centre, tempo, octave shift, metre and the last line) into `s`.
// Each is taken as ReadWholeSetting does; a tempo or beat unit above nought
// but below one is refused as well, as every note would last beyond what a
// time can hold (0 takes the default); the voices and the last line must lie
// within what the score holds. Throws ItemError otherwise.
HeaderCounts ReadHeaderSettings(ItemReader& in, SettingsArray& s);

}  // namespace sonorel
