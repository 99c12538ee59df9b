#include "model/score_value_ranges.h"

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
        return R::layoutOffset;
    case S::paperClass: return R::wholeSetting;  // compared as a whole number
    default: return std::nullopt;
    }
}

float ReadWholeSetting(ItemReader& in, const char* what)
{
    return in.readSingleWithin(what, ScoreValueRange::wholeSetting.low, ScoreValueRange::wholeSetting.high);
}

}  // namespace sonorel
