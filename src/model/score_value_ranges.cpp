#include "model/score_value_ranges.h"

#include <string>

#include "model/score_file_items.h"
#include "model/settings.h"

namespace sonorel {

std::optional<ValueRange> LayoutValueRange(int index)
{
    namespace R = ScoreValueRange;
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

float ReadHeaderSetting(ItemReader& in, int index)
{
    const float value = ReadWholeSetting(in, "乐谱参数");
    if ((index == S::tempo || index == S::beatUnit) && value > 0 && value < 1)
        in.fail("乐谱参数超出范围（" + std::string(index == S::tempo ? "速度" : "拍子的单位") + "小于1）：" +
                std::string(in.lastText()));
    return value;
}

}  // namespace sonorel
