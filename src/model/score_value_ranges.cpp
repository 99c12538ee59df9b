#include "model/score_value_ranges.h"

#include "model/score_file_items.h"
#include "model/settings.h"

namespace sonorel {

std::optional<ValueRange> LayoutValueRange(int index)
{
    namespace R = ScoreValueRange;
    switch (index) {
    case S::lineSpacingAdjust: return R::lineSpacingAdjust;
    case S::pageOffsetY: return R::pageOffsetY;
    case S::pageOffsetX: return R::pageOffsetX;
    case S::titleOffsetY: return R::titleOffsetY;
    case S::titleOffsetX: return R::titleOffsetX;
    case S::lyricOffsetY: return R::lyricOffsetY;
    case S::lyricOffsetX: return R::lyricOffsetX;
    case S::lyricGap: return R::lyricGap;
    case S::noteSpacingAdjust: return R::noteSpacingAdjust;
    case S::dashSpacing: return R::dashSpacing;
    case S::paperClass: return R::wholeSetting;  // compared as a whole number
    default: return std::nullopt;
    }
}

float ReadWholeSetting(ItemReader& in, const char* what)
{
    return in.readSingleWithin(what, ScoreValueRange::wholeSetting.low, ScoreValueRange::wholeSetting.high);
}

}  // namespace sonorel
