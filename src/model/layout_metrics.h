#pragma once
// Page metrics, fonts, pens and zoom.
//
// Every size of the layout exists twice: an unzoomed base value and the
// current value the drawing reads, ZoomScale times the base. The apply
// operations recompute the current values from the bases only, so zooming
// in and out returns exactly to the same values.
//
// The current values that the score file keeps (column step, page values,
// font slots) live in the score header; the column bounds of a line live in
// the score grid; the font scale lives in the layout values. This record
// holds the rest: the zoom, the base values and the current grid metrics.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/score_header.h"

namespace sonorel {

// Font slot numbers (1..10).
namespace FontSlotNo {
inline constexpr int Title = 1;   // the title
inline constexpr int Lyric = 2;   // lyrics and the texts of the main redraw
inline constexpr int Note = 3;    // numbered-note digits; the digit metrics and glyph cache follow it
inline constexpr int Slot4 = 4;   // stored in score files only
inline constexpr int Music = 5;   // music symbols and printed symbol texts
inline constexpr int Slot6 = 6;   // page numbers, instrument names, line numbers, header texts
inline constexpr int Slot7 = 7;   // time signatures, tempo and other mark texts
inline constexpr int Slot8 = 8;   // stored in score files only
inline constexpr int Slot9 = 9;   // the small digits of grace notes
inline constexpr int Slot10 = 10; // bar numbers, line labels, texts of curve and span marks
}  // namespace FontSlotNo

// The name of the music symbol font of slots 4 and 5.
inline constexpr const char* MusicSymbolFontName = "Qarsymw1";

// Page size, line width and margins in twips.
struct PageValues {
    long width = 0, height = 0, lineWidth = 0, lineWidthBase = 0;
    long topMargin = 0, leftMargin = 0, leftMargin2 = 0, rightMargin = 0;
};

struct LayoutMetrics {
    float ZoomScale = 1;          // the screen zoom
    long ExtraColumnWidth = 120;  // twips added to a line's opening zone

    // Grid metrics, base values (the column step base is in the score header).
    long FirstColumnBase = 2;
    long FirstNoteColumnBase = 3;
    float FirstNoteColumnPosBase = 3;
    long LastColumnBase = 57;
    float RowStepBase = 60;
    std::array<int, 2> LineStartXBase{2580, 1200};
    int LayoutDistanceBBase = 3060;
    int ScoreTopBase = 1020;
    long FirstLineTopBase = 2160;
    long LineSpacingBase = 1440;

    // Grid metrics, current values.
    float FirstNoteColumnPos = 3;
    float RowStep = 60;
    std::array<int, 2> LineStartX{2580, 1200};
    int LayoutDistanceB = 3060;
    int ScoreTop = 1020;
    long FirstLineTop = 2160;
    long LineSpacing = 1440;

    // The page of the chosen paper, and the unzoomed current page.
    PageValues PaperPage;
    PageValues PageBase;

    // Unzoomed font slots 1..10 (the current slots are in the score header).
    std::array<FontSlot, ScoreHeader::fontSlotCount> FontSlotsBase;
    FontSlot& baseFont(int slot) { return FontSlotsBase.at(static_cast<std::size_t>(slot - 1)); }

    // The fonts that stand in for missing ones: "宋体" for the text slots,
    // "黑体" for the heavy ones.
    std::string DefaultFontName = "宋体";
    std::string DefaultHeavyFontName = "黑体";

    // Pen widths in pixels, 32 entries.
    std::array<long, 32> PenWidthsBase{};
    std::array<long, 32> PenWidths{};
};

LayoutMetrics& layoutMetrics();

// ZoomScale 1, ExtraColumnWidth 120.
void InitZoom();
// Sets the zoom. A zoom that is not a positive number is refused (returns
// false, nothing changes): every row and column formula divides by steps
// the zoom scales.
bool SetZoomScale(double zoom);
// The zoom of a zoom-box text such as "150%" or "150" (1.5); nothing when
// the text does not start with a positive number.
std::optional<double> ZoomFromText(std::string_view text);

void SetDefaultGridMetrics();
// The current grid metrics from their bases, the line spacing included.
void ApplyGridZoom();
// The current line spacing: the base spacing and the layout's line-distance
// adjustment, zoomed together.
void ApplyLineSpacingZoom();
// A4 portrait, and the line width of the paper page from its margins.
void SetDefaultPage();
// The unzoomed page from the paper page.
void LoadPageSettings();
void ApplyPageZoom();
// The unzoomed line width, and the current one from it.
void SetUnzoomedLineWidth(long width);
void SetDefaultFonts();
void ApplyFontZoom();
// One font slot (1..10) from its base at the zoom.
void ApplyFontZoom(int slot);
void SetDefaultPenWidths();
void ApplyPenZoom();
// Every default above (fonts, page, grid metrics, pens) at the current zoom.
void ApplyDefaultLayoutMetrics();
// The page values, font slots and first note column a score file has just
// put in the score header and grid are the score's own, unzoomed: they become
// the bases, and the current values follow from them at the current zoom
// (the line heights are the caller's).
void UseScoreLayoutAsBase();

// The height of every shown line: its extra height plus LineSpacing.
void CalcLineExtents();

// Every value the apply operations write, with the zoom they were written
// at, kept as a whole: the pages are drawn at the print scale (zoom 1)
// whatever the screen's zoom, and the screen gets its own values back
// exactly afterwards, those the layout centre changed directly included.
struct ZoomedLayout {
    float zoom = 1;
    float columnStep = 0;
    float rowStep = 0;
    float firstNoteColumnPos = 0;
    int firstNoteColumn = 0;
    std::array<int, 2> lineStartX{};
    int layoutDistanceB = 0, scoreTop = 0;
    long firstLineTop = 0, lineSpacing = 0;
    std::int32_t pageWidth = 0, pageHeight = 0, lineWidth = 0, lineWidthBase = 0;
    std::int32_t pageTopMargin = 0, pageLeftMargin = 0, pageLeftMargin2 = 0;
    std::array<FontSlot, ScoreHeader::fontSlotCount> fonts;
    std::array<long, 32> penWidths{};

    friend bool operator==(const ZoomedLayout&, const ZoomedLayout&) = default;
};

ZoomedLayout KeepZoomedLayout();
void RestoreZoomedLayout(const ZoomedLayout& kept);
// The zoom and every current value from its base, as the zoom command
// applies them (the glyph cache is the caller's). A zoom that is not a
// positive number is refused (false, nothing changes).
bool ApplyLayoutZoom(double zoom);

// While it lives, the layout at zoom 1 (what files hold and pages print
// at); the screen's zoomed values come back exactly when it ends. At zoom 1
// already it changes nothing. The glyph cache is the caller's: active()
// tells whether the sizes changed.
class UnzoomedLayoutScope {
public:
    UnzoomedLayoutScope();
    ~UnzoomedLayoutScope();
    UnzoomedLayoutScope(const UnzoomedLayoutScope&) = delete;
    UnzoomedLayoutScope& operator=(const UnzoomedLayoutScope&) = delete;
    bool active() const { return screen_.has_value(); }

private:
    std::optional<ZoomedLayout> screen_;
};

}  // namespace sonorel
