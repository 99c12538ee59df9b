/*
 * Maps a paper name and orientation to a row of page values in twips and writes that row into the
 * layout's paper page. SetPaperSize reads paperChoice() and the score header's orientation, finds
 * the row with FindPaperRow, then copies every field not marked keep into
 * layoutMetrics().PaperPage. SetPageSize copies the header's page size into the drawing state only
 * for paper class 0 or 1. PreviewPictureSize turns a page size in twips into logical pixels.
 */
#include "render/paper_sizes.h"

#include <algorithm>
#include <array>

#include "model/drawing_state.h"
#include "model/process_state.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/canvas.h"

namespace sonorel {
namespace {

// Short name so the table rows stay readable; a field holding it leaves that page value untouched.
constexpr long K = PaperRow::keep;

// One named paper with a row for each orientation; lookup is by exact name.
struct PaperEntry {
    std::string_view name;
    PaperRow portrait;
    PaperRow landscape;
};

// In every row lineWidth = width - rightMargin - leftMargin. The 大32K and
// 32K sides are halves of other papers' sides, rounded half to even.
constexpr std::array<PaperEntry, 5> paperTable{{
    {"A3", {16845, 23820, 14085, K, K, 1380, K, 1380}, {23820, 16845, 21868, K, K, 976, K, 976}},
    {"A4", {11910, 16845, 10630, 10630, 1245, 490, 490, 790}, {16845, 11910, 15465, K, K, 690, K, 690}},
    {"16K", {11060, 14746, 10240, 10240, 1145, 390, 390, 430}, {15313, 11060, 13933, K, K, 690, K, 690}},
    {"大32K", {8422, 11910, 7502, K, K, 460, K, 460}, {11910, 8422, 10990, K, K, 460, K, 460}},
    {"32K", {7656, 11060, 6802, K, K, 427, K, 427}, {11060, 7656, 10206, K, K, 427, K, 427}},
}};

// A keep field leaves whatever an earlier call or the user set, so rows can change only some of
// the values.
void assignUnlessKept(long& field, long value)
{
    if (value != PaperRow::keep)
        field = value;
}

}  // namespace

PaperChoice& paperChoice()
{
    return processState<PaperChoice>();
}

bool IsPortrait(std::string_view orientation)
{
    return orientation == "纵向";
}

// Linear search; the first entry whose name matches exactly wins.
std::optional<PaperRow> FindPaperRow(std::string_view paperName, bool portrait)
{
    for (const PaperEntry& e : paperTable)
        if (e.name == paperName)
            return portrait ? e.portrait : e.landscape;
    return std::nullopt;
}

void SetPaperSize()
{
    const std::optional<PaperRow> row =
        FindPaperRow(paperChoice().PaperName, IsPortrait(scoreHeader().pageOrientation));
    // A name with no row (for example "64K") leaves every page value as it was.
    if (!row)
        return;
    PageValues& p = layoutMetrics().PaperPage;
    // Example, A4 portrait: width 11910, right margin 790, left margin 490, so lineWidth is 11910
    // - 790 - 490 = 10630. A4 landscape keeps lineWidthBase, topMargin and leftMargin2 as they
    // were.
    assignUnlessKept(p.width, row->width);
    assignUnlessKept(p.height, row->height);
    assignUnlessKept(p.lineWidth, row->lineWidth);
    assignUnlessKept(p.lineWidthBase, row->lineWidthBase);
    assignUnlessKept(p.topMargin, row->topMargin);
    assignUnlessKept(p.leftMargin, row->leftMargin);
    assignUnlessKept(p.leftMargin2, row->leftMargin2);
    assignUnlessKept(p.rightMargin, row->rightMargin);
}

void SetPageSize()
{
    const long long paperClass = settings().whole(S::paperClass);
    // Any other paper class keeps the PageSize an earlier call set.
    if (paperClass != 0 && paperClass != 1)
        return;
    const ScoreHeader& h = scoreHeader();
    drawingState().PageSize = {h.pageWidth, h.pageHeight};
}

QSize PreviewPictureSize()
{
    const ScoreHeader& h = scoreHeader();
    const LayoutMetrics& m = layoutMetrics();
    const auto pixels = [](long twips) {
        // Rounds to the nearest pixel and never gives less than 1, so the picture is never empty;
        // at 15 twips a pixel, 11910 twips gives 794.
        return std::max(1, static_cast<int>(roundEven(static_cast<double>(twips) / ScreenTwipsPerPixel)));
    };
    // At another zoom the current page is zoomed; a run draws the page the
    // apply operations give at zoom 1, the base page.
    if (m.ZoomScale != 1)
        return {pixels(m.PageBase.width), pixels(m.PageBase.height)};
    // At zoom 1 the header's page size is the unzoomed page.
    return {pixels(h.pageWidth), pixels(h.pageHeight)};
}

}  // namespace sonorel
