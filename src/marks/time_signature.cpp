/*
 * Prints a mid-score metre change at a column as the beats number, a dash and the unit number,
 * stacked below row 14's top. The offsets are scaled by zoom and shifted by the spacing and
 * lyric-gap settings. Each position is rounded with roundEven.
 */
#include "marks/time_signature.h"

#include <QString>

#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/output_primitives.h"

namespace sonorel {

void DrawTimeSignature(long column, long d, long line)
{
    const SettingsArray& s = settings();
    // Draws only when showMetreChanges is not 1 and noAutoMetreChange is not 0.
    if (s[S::showMetreChanges] == 1 || s[S::noAutoMetreChange] == 0)
        return;
    SectionRecord& start = tables().sections[0];
    // A metre equal to section 0's beats and unit prints nothing.
    if (s[S::beatsPerBar] == static_cast<float>(start.beatsPerBar()) &&
        s[S::beatUnit] == static_cast<float>(start.beatUnit()))
        return;
    const double z = layoutMetrics().ZoomScale;
    const double spacing = s[S::noteSpacingAdjust];
    const double gap = s[S::lyricGap];
    OutSetFontName(layoutMetrics().DefaultFontName);
    OutSetFontSize(scoreHeader().font(FontSlotNo::Slot7).size * layoutValues().fontScale);
    const double x = ColumnToX(column, line);
    const double y = static_cast<double>(LineTopY(14, d));
    auto at = [](double px, double py) {
        OutSetCurrentX(static_cast<double>(roundEven(px)));
        OutSetCurrentY(static_cast<double>(roundEven(py)));
    };
    // For example, at zoom 1 with spacing and gap 0: beats at (x+15, y+90), dash at (x+60, y+235),
    // unit at (x+15, y+330).
    at(x + (spacing + 15) * z, y + (gap + 90) * z);
    OutPrint(static_cast<double>(s[S::beatsPerBar]));
    at(x + (spacing + 60) * z, y + (gap + 235) * z);
    OutPrint(QStringLiteral("—"));
    at(x + (spacing + 15) * z, y + (gap + 330) * z);
    OutPrint(static_cast<double>(s[S::beatUnit]));
}

}  // namespace sonorel
