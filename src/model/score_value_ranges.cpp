/*
 * Gives the allowed range of each layout setting and reads the opening settings of a score file's
 * header, checking each against its range and returning the voice count and last line as whole
 * numbers.
 */
#include "model/score_value_ranges.h"

#include <string>
#include <string_view>

#include "model/score_file_format.h"
#include "model/score_file_items.h"
#include "model/score_grid.h"
#include "model/settings.h"

namespace sonorel {

std::optional<ValueRange> LayoutValueRange(int index)
{
    namespace R = ScoreValueRange;
    // The ten position, spacing and gap values are lengths in twips, paperClass is a plain whole
    // setting, and every other index has no range.
    switch (index) {
    case S::lineSpacingAdjust:
    case S::pageOffsetY:
    case S::pageOffsetX:
    case S::titleOffsetY:
    case S::titleOffsetX:
    case S::lyricOffsetY:
    case S::lyricOffsetX:
    case S::lyricGap:
    case S::noteSpacingAdjust:
    case S::dashSpacing:
        return R::pageTwips;
    case S::paperClass: return R::wholeSetting;  // compared as a whole number
    default: return std::nullopt;
    }
}

float ReadWholeSetting(ItemReader& in, const char* what)
{
    return in.readSingleWithin(what, ScoreValueRange::wholeSetting.low, ScoreValueRange::wholeSetting.high);
}

namespace {

float ReadHeaderSetting(ItemReader& in, int index)
{
    const float value = ReadWholeSetting(in, "乐谱参数");
    // Only values strictly between 0 and 1 are refused: 0.5 fails, while 0 and 1 pass.
    if ((index == S::tempo || index == S::beatUnit) && value > 0 && value < 1)
        in.fail("乐谱参数超出范围（" + std::string(index == S::tempo ? "速度" : "拍子的单位") + "小于1）：" +
                std::string(in.lastText()));
    return value;
}

}  // namespace

HeaderCounts ReadHeaderSettings(ItemReader& in, SettingsArray& s)
{
    std::string_view voicesText, lastLineText;  // as written, for a refusal
    // The order follows the header's layout, and lastLineIndex must stay last: every item other
    // than the voices stores its text into lastLineText, and only the final write survives.
    for (int index : {S::voicesPerSystem, S::layoutCentreValue, S::tempo, S::octaveShift, S::beatsPerBar,
                      S::beatUnit, S::lastLineIndex}) {
        // The voices and the last line have ranges of their own, checked below.
        const bool counted = index == S::voicesPerSystem || index == S::lastLineIndex;
        s[index] = counted ? in.readSingle("乐谱参数") : ReadHeaderSetting(in, index);
        (index == S::voicesPerSystem ? voicesText : lastLineText) = in.lastText();
    }
    HeaderCounts counts;
    counts.voices = static_cast<int>(
        in.wholeWithin(s[S::voicesPerSystem], "每行谱的声部数", 1, ScoreFileLimits::maxVoices, voicesText));
    // With maxUpperLine at 2032, the highest last line accepted is 2015.
    counts.lastLine = static_cast<int>(in.wholeWithin(s[S::lastLineIndex], "最后一行的行号", 0,
                                                      ScoreGrid::maxUpperLine - 17, lastLineText));
    return counts;
}

}  // namespace sonorel
