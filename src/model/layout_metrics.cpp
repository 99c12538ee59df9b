/*
 * Keeps the process-wide layout metrics and turns their unzoomed bases into the current values
 * that drawing reads. The Set functions write default bases. The Apply functions compute current
 * values from those bases times ZoomScale, writing them into this record, the score header and the
 * grid; CalcLineExtents then refreshes line heights from the new line spacing. No apply step reads
 * a current value, so the order of earlier zooms leaves no trace. KeepZoomedLayout and
 * RestoreZoomedLayout copy every current value out and back; UnzoomedLayoutScope uses them to lay
 * out at zoom 1 for a while.
 */
#include "model/layout_metrics.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Scales a base by ZoomScale and rounds the product with roundEven before cutting it to long; at
// zoom 1.5 a base of 1440 gives 2160.
long zoomed(double base)
{
    return static_cast<long>(roundEven(static_cast<double>(layoutMetrics().ZoomScale) * base));
}

}  // namespace

LayoutMetrics& layoutMetrics()
{
    return processState<LayoutMetrics>();
}

void InitZoom()
{
    LayoutMetrics& m = layoutMetrics();
    m.ZoomScale = 1;
    m.ExtraColumnWidth = 120;
}

bool SetZoomScale(double zoom)
{
    // isfinite comes first because NaN passes a plain <= 0 test; infinities, 0 and negatives are
    // refused as well.
    if (!std::isfinite(zoom) || zoom <= 0)
        return false;
    layoutMetrics().ZoomScale = static_cast<float>(zoom);
    return true;
}

std::optional<double> ZoomFromText(std::string_view text)
{
    std::size_t i = 0;
    // Only leading spaces are skipped, so a text starting with a tab or a sign gives nothing.
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::size_t digits = i;
    // The run of digits and dots ends at the first other character, so a trailing '%' and anything
    // after it are ignored.
    while (digits < text.size() &&
           ((text[digits] >= '0' && text[digits] <= '9') || text[digits] == '.'))
        ++digits;
    if (digits == i)
        return std::nullopt;
    std::string number(text.substr(i, digits - i));
    char* end = nullptr;
    // strtod stops at a second dot, so "1.2.3" reads as 1.2; a run of dots alone leaves end at the
    // start and is refused.
    double percent = std::strtod(number.c_str(), &end);
    if (end == number.c_str() || !std::isfinite(percent) || percent <= 0)
        return std::nullopt;
    // "150%" gives 150 here and 1.5 as the result.
    return percent / 100;
}

void SetDefaultGridMetrics()
{
    LayoutMetrics& m = layoutMetrics();
    m.FirstColumnBase = 2;
    m.FirstNoteColumnBase = 3;
    m.FirstNoteColumnPosBase = 3;
    m.LastColumnBase = 57;
    scoreHeader().columnStepBase = 180;
    m.RowStepBase = 60;
    m.LineStartXBase = {2580, 1200};
    m.LayoutDistanceBBase = 3060;
    m.ScoreTopBase = 1020;
    m.FirstLineTopBase = 2160;
    m.LineSpacingBase = 1440;
}

void ApplyGridZoom()
{
    LayoutMetrics& m = layoutMetrics();
    ScoreHeader& h = scoreHeader();
    const double z = m.ZoomScale;
    // The column bounds are those of the grid; only the first note column
    // can change without a new allocation.
    grid().setFirstNoteColumn(static_cast<int>(m.FirstNoteColumnBase));
    // The first note column position is not scaled; it is copied from its base unchanged.
    m.FirstNoteColumnPos = m.FirstNoteColumnPosBase;
    // The column and row steps are kept as unrounded floats, while every other grid metric below
    // is rounded through zoomed.
    h.columnStep = static_cast<float>(z * h.columnStepBase);
    m.RowStep = static_cast<float>(z * m.RowStepBase);
    for (std::size_t i = 0; i < m.LineStartX.size(); ++i)
        m.LineStartX[i] = static_cast<int>(zoomed(m.LineStartXBase[i]));
    m.LayoutDistanceB = static_cast<int>(zoomed(m.LayoutDistanceBBase));
    m.ScoreTop = static_cast<int>(zoomed(m.ScoreTopBase));
    m.FirstLineTop = zoomed(static_cast<double>(m.FirstLineTopBase));
    // The line spacing is left to ApplyLineSpacingZoom, so the spacing adjustment is applied the
    // same way here and on its own.
    ApplyLineSpacingZoom();
}

void ApplyLineSpacingZoom()
{
    LayoutMetrics& m = layoutMetrics();
    // The adjustment is added before scaling: base 1440 plus an adjustment of 60 at zoom 1.5 gives
    // 2250.
    m.LineSpacing = zoomed(static_cast<double>(m.LineSpacingBase) + settings()[S::lineSpacingAdjust]);
}

void SetDefaultPage()
{
    LayoutMetrics& m = layoutMetrics();
    PageValues& b = m.PageBase;
    b.width = 11910;
    b.height = 16845;
    b.lineWidth = 10375;
    b.lineWidthBase = 10375;
    b.topMargin = 1245;
    b.leftMargin = 690;
    b.leftMargin2 = 690;
    m.PaperPage.lineWidth = m.PaperPage.width - m.PaperPage.rightMargin - m.PaperPage.leftMargin;
}

void LoadPageSettings()
{
    LayoutMetrics& m = layoutMetrics();
    const PageValues& p = m.PaperPage;
    PageValues& b = m.PageBase;
    b.width = p.width;
    b.height = p.height;
    b.lineWidth = p.lineWidth;
    b.lineWidthBase = p.lineWidthBase;
    b.topMargin = p.topMargin;
    b.leftMargin = p.leftMargin;
    b.leftMargin2 = p.leftMargin2;
}

void ApplyPageZoom()
{
    const PageValues& b = layoutMetrics().PageBase;
    ScoreHeader& h = scoreHeader();
    // Each page value is rounded on its own, so at a zoom the line width and margins need not add
    // up exactly as their bases do.
    h.pageWidth = static_cast<std::int32_t>(zoomed(static_cast<double>(b.width)));
    h.pageHeight = static_cast<std::int32_t>(zoomed(static_cast<double>(b.height)));
    h.lineWidth = static_cast<std::int32_t>(zoomed(static_cast<double>(b.lineWidth)));
    h.lineWidthBase = static_cast<std::int32_t>(zoomed(static_cast<double>(b.lineWidthBase)));
    h.pageTopMargin = static_cast<std::int32_t>(zoomed(static_cast<double>(b.topMargin)));
    h.pageLeftMargin = static_cast<std::int32_t>(zoomed(static_cast<double>(b.leftMargin)));
    h.pageLeftMargin2 = static_cast<std::int32_t>(zoomed(static_cast<double>(b.leftMargin2)));
}

void SetUnzoomedLineWidth(long width)
{
    // Base and current width are written together, so a later ApplyPageZoom yields the same
    // current width.
    layoutMetrics().PageBase.lineWidth = width;
    scoreHeader().lineWidth = static_cast<std::int32_t>(zoomed(static_cast<double>(width)));
}

void SetDefaultFonts()
{
    LayoutMetrics& m = layoutMetrics();
    const std::string& text = m.DefaultFontName;
    const std::string& heavy = m.DefaultHeavyFontName;
    // Slot 3 takes the heavy font and slots 4 and 5 the music symbol font; the rest take the text
    // font. All sizes here are unzoomed.
    m.FontSlotsBase = {{
        {text, 20, 0},
        {text, 10, 0},
        {heavy, 15, 0},
        {MusicSymbolFontName, 20, 0},
        {MusicSymbolFontName, 20, 0},
        {text, 9, 0},
        {text, 12, 0},
        {text, 15, 0},
        {text, 7, 0},
        {text, 10, 0},
    }};
}

void ApplyFontZoom(int slot)
{
    LayoutMetrics& m = layoutMetrics();
    // The base slot is copied by value, so only the copy's size changes and the base stays
    // unzoomed; a slot outside 1..fontSlotCount throws from baseFont's at().
    FontSlot f = m.baseFont(slot);
    double size = static_cast<double>(m.ZoomScale) * f.size;
    // Only slot 4 gets a rounded size. At zoom 1.25, slot 4's size of 20 becomes 25, while slot
    // 2's size of 10 stays 12.5.
    f.size = static_cast<float>(slot == FontSlotNo::Slot4 ? static_cast<double>(roundEven(size)) : size);
    scoreHeader().font(slot) = f;
}

void ApplyFontZoom()
{
    // Slots count from 1 to match the slot - 1 indexing of baseFont.
    for (int slot = 1; slot <= ScoreHeader::fontSlotCount; ++slot)
        ApplyFontZoom(slot);
}

void SetDefaultPenWidths()
{
    layoutMetrics().PenWidthsBase = {1, 1, 2, 4, 1, 1, 2, 2, 2, 2, 1, 1, 1, 2, 1, 1,
                                     1, 1, 2, 1, 0, 1, 2, 2, 2, 2, 1, 1, 1, 2, 1, 1};
}

void ApplyPenZoom()
{
    LayoutMetrics& m = layoutMetrics();
    // Each pen width is rounded through zoomed: a base of 2 at zoom 1.5 becomes 3, and a base of 0
    // stays 0.
    for (std::size_t k = 0; k < m.PenWidths.size(); ++k)
        m.PenWidths[k] = zoomed(static_cast<double>(m.PenWidthsBase[k]));
}

void CalcLineExtents()
{
    ScoreTables& t = tables();
    // The current LineSpacing is read, so this must run after ApplyGridZoom or
    // ApplyLineSpacingZoom.
    const long spacing = layoutMetrics().LineSpacing;
    // The screen shows the lines past the last one in use as far as the line
    // maps reach: a click there finds its line by their heights too.
    const long last = settings().whole(S::lastLineIndex) + 18;
    // The walk goes by display position and stops at the first position the line map does not
    // contain; a position whose line is missing from the line table is skipped.
    for (long p = 0; p <= last && decltype(t.lineMap)::contains(p); ++p) {
        const long line = t.lineMap[p];
        if (!decltype(t.lines)::contains(line))
            continue;
        LineRecord& r = t.lines[line];
        // An extra height of 300 with a spacing of 1440 gives a height of 1740.
        r.height = static_cast<std::int32_t>(r.extraHeight + spacing);
    }
}

ZoomedLayout KeepZoomedLayout()
{
    // Only the zoom and current values are copied; the bases are not, since no apply operation
    // writes them.
    const LayoutMetrics& m = layoutMetrics();
    const ScoreHeader& h = scoreHeader();
    ZoomedLayout k;
    k.zoom = m.ZoomScale;
    k.columnStep = h.columnStep;
    k.rowStep = m.RowStep;
    k.firstNoteColumnPos = m.FirstNoteColumnPos;
    k.firstNoteColumn = grid().firstNoteColumn();
    k.lineStartX = m.LineStartX;
    k.layoutDistanceB = m.LayoutDistanceB;
    k.scoreTop = m.ScoreTop;
    k.firstLineTop = m.FirstLineTop;
    k.lineSpacing = m.LineSpacing;
    k.pageWidth = h.pageWidth;
    k.pageHeight = h.pageHeight;
    k.lineWidth = h.lineWidth;
    k.lineWidthBase = h.lineWidthBase;
    k.pageTopMargin = h.pageTopMargin;
    k.pageLeftMargin = h.pageLeftMargin;
    k.pageLeftMargin2 = h.pageLeftMargin2;
    k.fonts = h.fontSlots;
    k.penWidths = m.PenWidths;
    return k;
}

void RestoreZoomedLayout(const ZoomedLayout& k)
{
    LayoutMetrics& m = layoutMetrics();
    ScoreHeader& h = scoreHeader();
    m.ZoomScale = k.zoom;
    h.columnStep = k.columnStep;
    m.RowStep = k.rowStep;
    m.FirstNoteColumnPos = k.firstNoteColumnPos;
    // The first note column goes back into the grid because ApplyGridZoom had reset it from its
    // base.
    grid().setFirstNoteColumn(k.firstNoteColumn);
    m.LineStartX = k.lineStartX;
    m.LayoutDistanceB = k.layoutDistanceB;
    m.ScoreTop = k.scoreTop;
    m.FirstLineTop = k.firstLineTop;
    m.LineSpacing = k.lineSpacing;
    h.pageWidth = k.pageWidth;
    h.pageHeight = k.pageHeight;
    h.lineWidth = k.lineWidth;
    h.lineWidthBase = k.lineWidthBase;
    h.pageTopMargin = k.pageTopMargin;
    h.pageLeftMargin = k.pageLeftMargin;
    h.pageLeftMargin2 = k.pageLeftMargin2;
    h.fontSlots = k.fonts;
    m.PenWidths = k.penWidths;
    // The line heights depend on the restored LineSpacing, so they are recomputed last.
    CalcLineExtents();
}

bool ApplyLayoutZoom(double zoom)
{
    // The zoom is checked before anything is written, so a refused zoom leaves every current value
    // as it was.
    if (!SetZoomScale(zoom))
        return false;
    ApplyGridZoom();
    ApplyPageZoom();
    ApplyFontZoom();
    ApplyPenZoom();
    // Line extents come after ApplyGridZoom, whose line spacing they read.
    CalcLineExtents();
    return true;
}

UnzoomedLayoutScope::UnzoomedLayoutScope()
{
    // At zoom 1, screen_ stays empty, so the destructor restores nothing and active() is false.
    if (layoutMetrics().ZoomScale == 1)
        return;
    screen_ = KeepZoomedLayout();
    // Zoom 1 always passes SetZoomScale, so this call does not fail.
    ApplyLayoutZoom(1);
}

UnzoomedLayoutScope::~UnzoomedLayoutScope()
{
    if (screen_)
        RestoreZoomedLayout(*screen_);
}

void ApplyDefaultLayoutMetrics()
{
    // Each Set call writes the bases that the Apply call right after it reads.
    SetDefaultFonts();
    ApplyFontZoom();
    SetDefaultPage();
    ApplyPageZoom();
    SetDefaultGridMetrics();
    ApplyGridZoom();
    SetDefaultPenWidths();
    ApplyPenZoom();
}

void UseScoreLayoutAsBase()
{
    LayoutMetrics& m = layoutMetrics();
    const ScoreHeader& h = scoreHeader();
    PageValues& b = m.PageBase;
    // The header holds the values just read from the file, so they are copied back as bases before
    // the current values are recomputed from them.
    b.width = h.pageWidth;
    b.height = h.pageHeight;
    b.lineWidth = h.lineWidth;
    b.lineWidthBase = h.lineWidthBase;
    b.topMargin = h.pageTopMargin;
    b.leftMargin = h.pageLeftMargin;
    b.leftMargin2 = h.pageLeftMargin2;
    m.FontSlotsBase = h.fontSlots;
    // Taking the base from the grid means ApplyGridZoom, which sets the grid from this base, keeps
    // the file's first note column.
    m.FirstNoteColumnBase = grid().firstNoteColumn();
    // The file keeps the column step beside its base: at 100% it stays as
    // the file has it. The line spacing takes the file's line distance.
    if (m.ZoomScale != 1)
        ApplyGridZoom();
    else
        ApplyLineSpacingZoom();
    // At zoom 1 the page values come back as read, and the font sizes do too, except slot 4, whose
    // size is rounded.
    ApplyPageZoom();
    ApplyFontZoom();
}

}  // namespace sonorel
