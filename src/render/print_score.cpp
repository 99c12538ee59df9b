#include "render/print_score.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "marks/mark_metrics.h"
#include "marks/score_header_drawing.h"
#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/cell_ops.h"
#include "model/startup_services.h"
#include "model/text_helpers.h"
#include "platform/message_box.h"
#include "render/canvas.h"
#include "render/glyph_cache.h"
#include "render/output_primitives.h"
#include "render/page_breaks.h"
#include "render/paper_sizes.h"
#include "render/print_questions.h"
#include "render/redraw_pass.h"
#include "render/redraw_services.h"
#include "uitext/messages.h"
#include "uitext/print_messages.h"

namespace sonorel {
namespace {

// Structure-mark byte of a line-start cell: the line holds only empty bars.
constexpr std::uint8_t lineOfEmptyBars = 2;

void SetLineMarkers(std::uint8_t value)
{
    ScoreGrid& g = grid();
    const long last = settings().whole(S::lastLineIndex);
    for (long line = 0; line <= last; ++line)
        if (ScoreCell* c = g.find(g.firstColumn() - 1, Row::Structure, line))
            c->velocity = value;
}

// Whether a line's text puts ink on paper: anything but blanks (the
// full-width one too) and line breaks. Older files converted give their
// empty lines texts of line breaks alone.
bool ShowsText(std::string_view text)
{
    constexpr std::string_view fullWidthBlank = "\u3000";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i).starts_with(fullWidthBlank)) {
            i += fullWidthBlank.size() - 1;
            continue;
        }
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return true;
    }
    return false;
}

// Whether a grid line puts anything on paper once the layout pass has
// marked its empty bars: a line of empty bars shows none of its bar lines,
// line-start bar or clef, and a later line's key shows only where it changes.
bool LineDrawsOnPaper(long line)
{
    const ScoreGrid& g = grid();
    const SettingsArray& s = settings();
    if (line < 0 || line > s.whole(S::lastLineIndex) || line > g.upperLine())
        return false;
    if (s[S::filterEmptyBarLines] == 1 || g.get(g.firstColumn() - 1, Row::Structure, line).velocity != lineOfEmptyBars)
        return true;
    using Lyrics = decltype(ScoreTables::lineLyrics);
    if (Lyrics::contains(line) && ShowsText(tables().lineLyrics[line]))
        return true;
    const bool staff = IsStaffLine(static_cast<int>(line));
    for (long column = g.firstColumn() - 2; column <= g.lastColumn() - 1; ++column) {
        if (g.get(column, Row::Counter, line).符号类别 == 0)
            continue;
        for (long row = Row::ElementFirst; row <= Row::Structure; ++row) {
            const ScoreCell& c = g.get(column, row, line);
            const int type = c.符号类别;
            if (type == Sym::Empty)
                continue;
            if (row == Row::Structure &&
                (type == Sym::BarLine || type == Sym::Bar250 || type == Sym::LineStartBar))
                continue;
            if (row == Row::KeyCell && column == g.firstColumn() &&
                (staff || c.音符头 == g.get(column, row, 0).音符头))
                continue;
            return true;
        }
    }
    return false;
}

// SetTabPositions and the main window's per-line controls.
void PlaceLineControls()
{
    SetTabPositions();
    callService(startupServices().placeLineControls);
}

// Everything a run changes in the view, put back when the run ends however
// it ends.
class ScreenState {
public:
    ScreenState()
        : firstVisibleLine_(settings()[S::firstVisibleLine]),
          pageShiftX_(layoutValues().pageShiftX),
          pageShiftY_(drawingState().PageShiftY),
          canvasMargin_(drawingState().CanvasMargin),
          lineSpacing_(layoutMetrics().LineSpacing),
          outputDevice_(drawingTargets().OutputDevice)
    {
    }
    ScreenState(const ScreenState&) = delete;
    ScreenState& operator=(const ScreenState&) = delete;
    ~ScreenState() { restore(); }

    // Pages are drawn at the print scale, zoom 1, whatever the screen's zoom:
    // the zoomed values are kept and the unzoomed ones put in force, glyph
    // cache included (the printed grace-note marks read its boxes).
    void usePrintScale()
    {
        if (printScale_.emplace().active())
            BuildGlyphCache();
    }

    long pageShiftX() const { return pageShiftX_; }
    long pageShiftY() const { return pageShiftY_; }
    long firstVisibleLine() const { return static_cast<long>(firstVisibleLine_); }

    // Back to the screen. Runs once; the destructor calls it when the run
    // did not.
    void restore()
    {
        if (restored_)
            return;
        restored_ = true;
        try {
            DrawingState& d = drawingState();
            SettingsArray& s = settings();
            d.Printing = 0;
            drawingTargets().OutputDevice = outputDevice_;
            if (printScale_) {
                const bool zoomed = printScale_->active();
                printScale_.reset();
                if (zoomed)
                    BuildGlyphCache();
            }
            s[S::printingNow] = 0;
            s[S::firstVisibleLine] = firstVisibleLine_;
            layoutValues().pageShiftX = pageShiftX_;
            d.PageShiftY = pageShiftY_;
            d.CanvasMargin = canvasMargin_;
            layoutMetrics().LineSpacing = lineSpacing_;
            CalcLineExtents();
            s[S::errorCheckMode] = 0;
            SetLineMarkers(0);
            PlaceLineControls();
            callService(printServices().refreshScreen);
        } catch (const std::exception&) {
            // The values above are back; a failing window service must not
            // take the program down on the way out of a run.
        }
    }

private:
    float firstVisibleLine_;
    long pageShiftX_;
    long pageShiftY_;
    long canvasMargin_;
    long lineSpacing_;
    Canvas* outputDevice_;
    std::optional<UnzoomedLayoutScope> printScale_;
    bool restored_ = false;
};

// The line spacing of printed pages: the layout's adjustment and the
// paper's extra spacing on top of the base spacing. (The paper's extra
// spacing is the layout value stored under the name paperOffsetX.)
long PrintedLineSpacing()
{
    const double adjust = settings()[S::lineSpacingAdjust];
    const double paperExtraSpacing = static_cast<double>(layoutValues().paperOffsetX);
    return static_cast<long>(roundEven(adjust + static_cast<double>(layoutMetrics().LineSpacingBase) + paperExtraSpacing));
}

// The horizontal shift of printed pages of the 16K and 32K class, and the
// x of the page number. (Stored as the layout value paperOffsetY.)
long PaperPageShift()
{
    return layoutValues().paperOffsetY;
}

double FontScale()
{
    return layoutValues().fontScale;
}

void PrintPageNumber(long n)
{
    const ScoreHeader& h = scoreHeader();
    const double zoom = layoutMetrics().ZoomScale;
    OutSetFontName(layoutMetrics().DefaultFontName);
    OutSetFontSize(h.font(FontSlotNo::Slot6).size * FontScale());
    // The page values are already zoomed; the offsets from the left edge are not.
    OutSetCurrentX(zoom * static_cast<double>(PaperPageShift() + 5220));
    OutSetCurrentY(static_cast<double>(h.pageHeight - h.pageTopMargin));
    PlaceLineControls();
    OutPrint(PageNumberText(n));
}

void PrintFileName(const std::string& path)
{
    if (path.empty())
        return;
    const std::size_t slash = path.find_last_of("/\\");
    const QString file = QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
    const QString name = QString::fromStdString(TitleFromPath(path));
    const ScoreHeader& h = scoreHeader();
    OutSetFontName(layoutMetrics().DefaultFontName);
    OutSetCurrentX(5720 - static_cast<double>(file.size()) / 2 * 290);
    OutSetCurrentY(1750);
    OutSetFontSize(h.font(FontSlotNo::Music).size * FontScale());
    OutPrint(name);
    OutSetFontSize(h.font(FontSlotNo::Slot6).size * FontScale());
}

// Draws page i on the output device.
void DrawPage(long i, long pageNumberOffset, const PrintRun& run, const ScreenState& kept)
{
    DrawingState& d = drawingState();
    SettingsArray& s = settings();
    LayoutValues& lv = layoutValues();
    layoutMetrics().LineSpacing = PrintedLineSpacing();
    CalcLineExtents();
    if (s.whole(S::paperClass) == 1)
        lv.pageShiftX = PaperPageShift() + kept.pageShiftX();
    callService(redrawServices().placeLineTextBoxes);
    if (s[S::hidePageNumbers] == 0)
        PrintPageNumber(pageNumberOffset + i + 1);
    s[S::firstVisibleLine] = static_cast<float>(d.PageTable[i].firstLine);
    // The page is being prepared before its title as well: the title then
    // stands where it stands over the page's first line, not a row off when
    // an earlier run left the stage of its last page.
    d.CurrentPage = i;
    d.PagePrintStage = 0;
    if (i == 0)
        DrawTitleBlock();
    if (s[S::printFileName] == 1)
        PrintFileName(run.scoreFileName);
    d.PageShiftY = kept.pageShiftY();
    s[S::firstVisibleLine] = static_cast<float>(d.PageTable[i].firstLine);
    RedrawScore();
    d.PagePrintStage = 1;
    d.PageShiftY = kept.pageShiftY();
    lv.pageShiftX = kept.pageShiftX();
}

std::optional<PageRange> CheckedRange(std::optional<PageRange> r, long pageCount)
{
    if (!r)
        return std::nullopt;
    const long first = std::clamp(r->first, 0L, pageCount - 1);
    const long last = std::clamp(r->last, 0L, pageCount - 1);
    return first <= last ? PageRange{first, last} : PageRange{last, first};
}

}  // namespace

PrintServices& printServices()
{
    return processState<PrintServices>();
}

PrintState& printState()
{
    return processState<PrintState>();
}

QString PageNumberText(long n)
{
    const MessageTexts& m = messages();
    return u' ' + m.TextOrdinal + FormatPrintedNumber(static_cast<double>(n)) + m.TextPage;
}

namespace {

// Steps 1 and 2 of a run: the page table, the markers, and the pages to
// draw; nothing when the printer dialog was cancelled.
std::optional<PageRange> PreparePages(const PrintRun& run, PrintOutcome& outcome, long& offset)
{
    DrawingState& d = drawingState();
    SettingsArray& s = settings();
    d.CanvasMargin = 0;
    SetPageSize();
    // Pages are cut with the spacing they are printed with, so the last line
    // of a page never runs past its bottom.
    layoutMetrics().LineSpacing = PrintedLineSpacing();
    // The display map as the screen has it (the lines shown now, hidden
    // voices left out), so the pages hold exactly the lines shown.
    callService(startupServices().buildLineMaps);
    CalcLineExtents();
    PageBreaks breaks = ComputePageBreaks();
    const long pagesInTable = breaks.pageCount;
    SetLineMarkers(lineOfEmptyBars);
    // The layout pass reads only the grid, which drawing a page leaves as it
    // is, so one pass serves every page of the run (a pass per page would make
    // printing take time in the square of the score's length). It also tells
    // which lines stay blank on paper, so pages of such lines are dropped.
    s[S::errorCheckMode] = 1;
    {
        const int printing = drawingState().Printing;
        drawingState().Printing = 1;
        callService(printServices().compileForLayout);
        drawingState().Printing = printing;
    }
    DropBlankPages(breaks, [](long position) { return LineDrawsOnPaper(LineAtPosition(position)); });
    outcome.pageCount = breaks.pageCount;
    printState().PageCount = breaks.pageCount;
    s[S::printingNow] = 1;
    if (s[S::linesPerPage] == 0)
        s[S::linesPerPage] = 8;

    if (run.mode != OutputMode::Printer) {
        const long page = std::clamp(static_cast<long>(s.whole(S::previewPage)), 0L, breaks.pageCount - 1);
        s[S::previewPage] = static_cast<float>(page);
        return PageRange{page, page};
    }
    if (breaks.firstUnpagedLine >= 0)
        TellUser(MsgLinesNotPrinted(breaks.firstUnpagedLine, LastShownPosition(), pagesInTable),
                 BoxStyle::exclamation);
    offset = run.askPageNumberOffset ? run.askPageNumberOffset().value_or(0) : 0;
    printState().PageNumberOffset = offset;
    if (!run.choosePages)
        return PageRange{0, breaks.pageCount - 1};
    return CheckedRange(run.choosePages(breaks.pageCount), breaks.pageCount);
}

}  // namespace

PrintOutcome PrintScore(const PrintRun& run)
{
    PrintOutcome outcome;
    printState().outputMode = run.mode;
    ScreenState kept;
    kept.usePrintScale();

    std::optional<PageRange> range;
    long offset = 0;
    try {
        range = PreparePages(run, outcome, offset);
    } catch (const std::exception& e) {
        kept.restore();
        outcome.status = PrintOutcome::Status::Failed;
        outcome.error = QString::fromUtf8(e.what());
        TellUser(MsgPrintFailed(outcome.error, std::nullopt), BoxStyle::critical);
        return outcome;
    }
    if (!range) {
        kept.restore();
        TellUser(printTexts().MsgPrintCancelled);
        outcome.status = PrintOutcome::Status::Cancelled;
        return outcome;
    }

    // The page the run stopped at (counted from 0); nothing as long as all
    // goes well, and no page when the output could not be finished.
    std::optional<std::optional<long>> failedAt;
    QString error;
    long page = range->first;
    try {
        drawingState().Printing = 1;
        PlaceLineControls();
        if (!run.output)
            throw std::runtime_error(printTexts().MsgNoOutputDevice.toStdString());
        for (; page <= range->last; ++page) {
            Canvas* canvas = run.output->beginPage(&error);
            if (!canvas) {
                failedAt = page;
                break;
            }
            drawingTargets().OutputDevice = canvas;
            DrawPage(page, offset, run, kept);
            if (!run.output->endPage(&error)) {
                failedAt = page;
                break;
            }
            ++outcome.pagesDrawn;
        }
        if (!failedAt && !run.output->finish(&error))
            failedAt = std::optional<long>();
    } catch (const std::exception& e) {
        failedAt = page;
        error = QString::fromUtf8(e.what());
    }
    kept.restore();
    if (failedAt) {
        outcome.status = PrintOutcome::Status::Failed;
        outcome.error = error.isEmpty() ? printTexts().MsgNoOutputDevice : error;
        const std::optional<long> printedNumber =
            *failedAt ? std::optional<long>(**failedAt + offset + 1) : std::nullopt;
        TellUser(MsgPrintFailed(outcome.error, printedNumber), BoxStyle::critical);
    }
    return outcome;
}

}  // namespace sonorel
