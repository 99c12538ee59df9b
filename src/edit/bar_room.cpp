#include "edit/bar_room.h"

#include "model/settings.h"

namespace sonorel {

namespace {

// Columns the cursor moves after a quarter at the normal entry spacing.
constexpr int QuarterColumns = 4;

}  // namespace

double MetreLength()
{
    const SettingsArray& s = settings();
    const long long beats = s.whole(S::beatsPerBar), unit = s.whole(S::beatUnit);
    if (beats < 1 || unit < 1)
        return 0;
    return static_cast<double>(beats) / static_cast<double>(unit);
}

bool BarHoldsMetre(int columns, double metre)
{
    // The last beat starts (quarters - 1) beats in and needs its own column.
    const double quarters = metre * 4;
    return (quarters - 1) * QuarterColumns + 1 <= columns;
}

}  // namespace sonorel
