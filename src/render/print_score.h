#pragma once
// The page printer: one print or preview run. It breaks the score into
// pages, asks for the page-number offset and the page range (printing
// only), and draws each page with the main redraw while Printing is 1, so
// that every output primitive goes to the page. The page number goes near
// the bottom edge, the title block on the first page, and the score's file
// name near the top when that option is on.
//
// Pages are drawn at the print scale, zoom 1, whatever the screen's zoom,
// so that print, preview and page pictures come out the same at every zoom.
//
// Whatever happens (a cancelled dialog, a drawing error, a device that fails)
// the run ends by putting the screen state back: Printing 0, the view's first
// line, page shifts and line spacing, the zoomed sizes and glyph cache, the
// line markers, and the drawing target, so the editor keeps drawing on the
// screen as it did.

#include <QString>
#include <functional>
#include <optional>
#include <string>

namespace sonorel {

class Canvas;

// Where the pages of a run go.
class PageOutput {
public:
    virtual ~PageOutput() = default;
    // The canvas of the next page; nullptr when the device cannot start one
    // (`error` then says why).
    virtual Canvas* beginPage(QString* error) = 0;
    // Finishes the page. On a printer every page is a print job of its own.
    virtual bool endPage(QString* error) = 0;
    // After the last page drawn (a file is closed here).
    virtual bool finish(QString* /*error*/) { return true; }
};

// 1 printing on the printer, 4 building the preview.
enum class OutputMode { Printer = 1, Preview = 4 };

// Pages counted from 0.
struct PageRange {
    long first = 0;
    long last = 0;
    bool operator==(const PageRange&) const = default;
};

struct PrintRun {
    OutputMode mode = OutputMode::Preview;
    PageOutput* output = nullptr;
    // The score's file path, printed without folders and extension near the
    // top of each page when printFileName is 1.
    std::string scoreFileName;
    // Printing only. The number added to every printed page number;
    // nothing when the question was cancelled (the offset is then 0).
    std::function<std::optional<long>()> askPageNumberOffset;
    // Printing only. The pages to print out of `pageCount`; nothing when
    // the printer dialog was cancelled.
    std::function<std::optional<PageRange>(long pageCount)> choosePages;
};

struct PrintOutcome {
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Done;
    long pageCount = 0;    // pages of the score
    long pagesDrawn = 0;   // pages finished on the output
    QString error;         // why it failed
    bool operator==(const PrintOutcome&) const = default;
};

// Services of other subsystems the run calls; the program fills them in at
// start-up, tests their own. An empty one is skipped.
struct PrintServices {
    // The compile pass as page layout runs it, once before the first page
    // with Printing 1: writes the structure-mark bytes (empty bars and lines
    // of empty bars) the page drawing reads.
    std::function<void()> compileForLayout;
    // After the run, with the view's values put back: draws the screen again.
    std::function<void()> refreshScreen;
    // The score's file, for the files proposed beside it; "" while the
    // score has none.
    std::function<std::string()> scoreFile;
};

PrintServices& printServices();

// The state of the page printer kept between runs.
struct PrintState {
    OutputMode outputMode = OutputMode::Printer;  // of the current or last run
    long PageNumberOffset = 0;  // the last answer of the page-number question
    long PageCount = 0;         // pages of the score at the last run
};

PrintState& printState();

// The text printed as the page number of page n: a blank, "第", the number
// with a blank in place of its sign ("-" when negative), "页".
QString PageNumberText(long n);

// The whole run. Shows its own messages: the cancel message when the
// printer dialog is cancelled, the reason and page when drawing fails, and
// which lines are left out when the score has more pages than the table.
PrintOutcome PrintScore(const PrintRun& run);

}  // namespace sonorel
