/*
 * Implements the layout centre's model over process-wide state: settings, layout metrics, drawing
 * state, layout values and the score header. Every slider change goes through moveSliderTo. It
 * rounds and clamps the value and skips it when both the shown position and the stored field
 * already hold that value. Otherwise putInForce writes the field and recomputes whatever depends
 * on it. load refills the switches, the paper and the sliders from the live settings, and
 * restoreFromSaved does the same from the reader's saved copy. clearOldLayout zeroes six sliders.
 */
#include "dialogs/layout_centre.h"

#include <algorithm>
#include <cmath>

#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "render/glyph_cache.h"
#include "render/paper_sizes.h"

namespace sonorel {

const std::array<LayoutCentre::SliderSpec, LayoutCentre::sliderCount>& LayoutCentre::sliders()
{
    // The rows are in Slider enum order and are indexed by it. HScroll7's field of -1 sends it to
    // the score header's first-line indent.
    static const std::array<SliderSpec, sliderCount> table = {{
        {"VScroll4", "Label3", -810, 1590, 15, 60, S::lineSpacingAdjust},
        {"VScroll1", "Label5", -1000, 990, 15, 60, S::pageOffsetY},
        {"HScroll2", "Label9", -956, 956, 15, 60, S::pageOffsetX},
        {"VScroll2", "Label7", -990, 990, 15, 60, S::titleOffsetY},
        {"HScroll3", "Label10", -1995, 1995, 15, 90, S::titleOffsetX},
        {"VScroll3", "Label8", -600, 600, 15, 60, S::lyricOffsetY},
        {"HScroll4", "Label11", -195, 195, 15, 15, S::lyricOffsetX},
        {"VScroll6", "Label15", 0, 390, 15, 60, S::lyricGap},
        {"HScroll5", "Label17", -45, 45, 15, 15, S::noteSpacingAdjust},
        {"HScroll6", "Label21", -10, 10, 1, 1, S::dashSpacing},
        {"HScroll7", "Label20", 0, 30, 1, 1, -1},
    }};
    return table;
}

LayoutCentre& layoutCentre()
{
    return processState<LayoutCentre>();
}

LayoutCentreHooks& layoutCentreHooks()
{
    return processState<LayoutCentreHooks>();
}

bool LayoutCentre::tickedFor(int i, float field)
{
    // Switch 3 is ticked when its field is non-zero. Every other switch is ticked when its field
    // is 0.
    return i == 3 ? field != 0 : field == 0;
}

int LayoutCentre::fieldValue(Slider s) const
{
    const int field = sliders()[s].field;
    const double v = field < 0 ? scoreHeader().firstLineIndent : settings()[field];
    // A non-finite value reads as 0. A finite value is rounded and clamped to ±1e9 before the int
    // cast, so the conversion can't overflow.
    return std::isfinite(v) ? static_cast<int>(std::clamp<double>(std::nearbyint(v), -1e9, 1e9)) : 0;
}

void LayoutCentre::putInForce(Slider s, int value)
{
    SettingsArray& st = settings();
    LayoutMetrics& m = layoutMetrics();
    ScoreHeader& h = scoreHeader();
    const int field = sliders()[s].field;
    switch (s) {
    case VScroll4:
        st[field] = static_cast<float>(value);
        ApplyLineSpacingZoom();
        CalcLineExtents();
        break;
    case VScroll1:
    case HScroll2: {
        // The page shift is the running total of every move.
        const long difference = value - fieldValue(s);
        st[field] = static_cast<float>(value);
        if (s == VScroll1)
            drawingState().PageShiftY += difference;
        else
            layoutValues().pageShiftX += difference;
        break;
    }
    case HScroll5: {
        st[field] = static_cast<float>(value);
        const ScoreGrid& g = grid();
        // The width grows by value per column of the span. For example, value -15 with columns
        // 1..21 gives the base minus 300. The line shift is then round(-(-15·21)/2) = round(157.5)
        // = 158.
        SetUnzoomedLineWidth(m.PageBase.lineWidthBase + value * (g.lastColumn() - g.firstColumn()));
        drawingState().LineShiftX = static_cast<long>(std::nearbyint(-(value * g.lastColumn()) / 2.0));
        break;
    }
    case HScroll7:
        h.firstLineIndent = value;
        break;
    default:
        st[field] = static_cast<float>(value);
        break;
    }
}

void LayoutCentre::moveSliderTo(Slider s, double value)
{
    const SliderSpec& spec = sliders()[s];
    const double finite = std::isfinite(value) ? value : 0;
    // A value outside the range is limited to it. For example, 2000 on VScroll4 becomes 1590, and
    // 1590 is put in force.
    const int v = static_cast<int>(std::clamp<double>(std::nearbyint(finite), spec.minimum, spec.maximum));
    // Nothing moves and nothing is in force differently: no change.
    if (v == position_[s] && v == fieldValue(s))
        return;
    position_[s] = v;
    putInForce(s, v);
}

void LayoutCentre::setSlider(Slider s, int value)
{
    moveSliderTo(s, value);
}

void LayoutCentre::load()
{
    SettingsArray& s = settings();
    s[S::layoutDialogBusy] = 1;
    for (int i = 0; i < switchCount; ++i)
        ticked_[static_cast<std::size_t>(i)] = tickedFor(i, s[S::scoreStyleValues + i]);
    // A paperClass of 1 selects 16K. Any other value leaves paperOption_ as it was, which is -1
    // before any selection.
    if (s.whole(S::paperClass) == 1)
        selectPaper(1);
    for (Slider k : {HScroll6, HScroll7, HScroll2, HScroll3, HScroll4, HScroll5, VScroll1, VScroll2, VScroll3,
                     VScroll4, VScroll6})
        moveSliderTo(k, fieldValue(k));
    s[S::layoutDialogBusy] = 0;
    loaded_ = true;
}

void LayoutCentre::restoreFromSaved()
{
    const auto& saved = tables().savedLayoutValues;
    // Here k is an offset from the start of the style block in the saved copy, and so are the
    // numbers in the order table below.
    auto item = [&saved](int k) { return static_cast<double>(saved[S::scoreStyleValues + k]); };
    for (int i = 0; i < switchCount; ++i)
        ticked_[static_cast<std::size_t>(i)] = tickedFor(i, saved[S::scoreStyleValues + i]);
    selectPaper(item(S::paperClass - S::scoreStyleValues) == 1 ? 1 : 0);
    // Only ten sliders are restored. HScroll7, the first-line indent, keeps its value.
    const std::pair<Slider, int> order[] = {{HScroll6, 23}, {HScroll2, 19}, {HScroll3, 17}, {HScroll4, 15},
                                            {VScroll1, 18}, {VScroll2, 16}, {VScroll6, 21}, {VScroll3, 14},
                                            {HScroll5, 22}, {VScroll4, 20}};
    for (auto [slider, k] : order)
        moveSliderTo(slider, item(k));
    loaded_ = true;
}

void LayoutCentre::clearOldLayout()
{
    // VScroll2, VScroll3, VScroll6, HScroll6 and HScroll7 keep their values.
    for (Slider k : {VScroll4, VScroll1, HScroll2, HScroll3, HScroll4, HScroll5})
        moveSliderTo(k, 0);
}

void LayoutCentre::clickSwitch(int i)
{
    if (i < 0 || i >= switchCount)
        return;
    SettingsArray& s = settings();
    float& field = s[S::scoreStyleValues + i];
    // Any non-zero value counts as set, so the toggle turns 2 into 0 and 0 into 1.
    field = field != 0 ? 0.0f : 1.0f;
    ticked_[static_cast<std::size_t>(i)] = tickedFor(i, field);
    // hideLyrics is copied into processLyrics after every switch click, whichever switch it was.
    s[S::processLyrics] = s[S::hideLyrics];
}

void LayoutCentre::selectPaper(int option)
{
    // Any non-zero option counts as 16K (1). Each option sets its own pair of paper offsets.
    paperOption_ = option == 0 ? 0 : 1;
    LayoutValues& layout = layoutValues();
    settings()[S::paperClass] = static_cast<float>(paperOption_);
    layout.paperOffsetY = paperOption_ == 0 ? 0 : -200;
    layout.paperOffsetX = paperOption_ == 0 ? 105 : -75;
}

void LayoutCentre::setPaperName(const std::string& name)
{
    paperChoice().PaperName = name;
    SetPaperSize();
    LoadPageSettings();
    ApplyPageZoom();
}

void LayoutCentre::chooseFont(int member, const std::optional<FontPick>& pick)
{
    if (!pick || member < 0 || member > 2)
        return;  // a cancelled font dialog changes nothing
    // Members 0..2 map to font slots 1..3. The slot-3 size is capped at 25.
    const int slot = member + 1;
    LayoutMetrics& m = layoutMetrics();
    FontSlot& base = m.baseFont(slot);
    // An empty name keeps the current family, and a size of 0 or less keeps the current size.
    if (!pick->name.empty())
        base.name = pick->name;
    double size = pick->size > 0 ? pick->size : base.size;
    if (slot == 3 && size > 25)
        size = 25;
    base.size = static_cast<float>(size);
    base.bold = pick->bold ? 1 : 0;
    ApplyFontZoom(slot);  // the current slot from the base, so the choice survives zooming
    BuildGlyphCache(0);
}

void LayoutCentre::smallPaperLayout(int button)
{
    FontSlot& base = layoutMetrics().baseFont(FontSlotNo::Lyric);
    base.size = 14;
    base.bold = 0;
    ApplyFontZoom(FontSlotNo::Lyric);
    // Button 4 sets note spacing to -15 and the lyric offset to -75 - 15 = -90. Any other button
    // sets them to 0 and -75. Both set the lyric gap to 315 and the lyric font to 14, not bold.
    moveSliderTo(HScroll5, button == 4 ? -15 : 0);
    moveSliderTo(HScroll4, button == 4 ? -90 : -75);
    moveSliderTo(VScroll6, 315);
}

void ApplyLayoutStyle(int style)
{
    // Style 2 sets compactLayout to 1, and any other style sets it to 0. The style, the glyph
    // cache, the default fonts and the font zoom are then rebuilt in that order.
    settings()[S::compactLayout] = style == 2 ? 1.0f : 0.0f;
    ApplyScoreLayoutStyle();
    BuildGlyphCache(0);
    SetDefaultFonts();
    ApplyFontZoom();
}

}  // namespace sonorel
