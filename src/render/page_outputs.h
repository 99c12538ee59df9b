#pragma once
// The two destinations of printed pages: the preview picture and a printer
// (or a PDF file in the printer's place).

#include <QImage>
#include <QString>
#include <memory>

#include "render/image_canvas.h"
#include "render/print_score.h"

class QPrinter;

namespace sonorel {

class FileReplacement;
class PrinterCanvas;

// The preview picture of one page (15 twips a pixel). Each page starts
// white, sized to the current page; when a background picture is given the
// finished page shows the drawing over it.
class PreviewPageOutput : public PageOutput {
public:
    PreviewPageOutput();

    // The picture under the drawing (a null image for none).
    void setBackground(const QImage& picture) { background_ = picture; }

    Canvas* beginPage(QString* error) override;
    bool endPage(QString* error) override;

    // The last page as shown: the drawing over the background.
    const QImage& page() const { return page_; }
    ImageCanvas& canvas() { return canvas_; }

private:
    ImageCanvas canvas_;
    QImage background_;
    QImage page_;
};

// Gives the printer the paper of the score's page (size and orientation)
// with no margins: page coordinates start at the paper's top-left corner.
void ConfigurePrinterPage(QPrinter& printer);

// A PDF file a printer writes, made safe: the printer writes a temporary
// file beside the target, renamed over the target by commit(). Without a
// commit the temporary file is removed and the target is left as it was.
// Does nothing for a printer that prints on paper.
class PrinterFileGuard {
public:
    explicit PrinterFileGuard(QPrinter& printer);
    ~PrinterFileGuard();
    PrinterFileGuard(const PrinterFileGuard&) = delete;
    PrinterFileGuard& operator=(const PrinterFileGuard&) = delete;

    // Points the printer at the temporary file; false (and why) when it
    // cannot be made.
    bool begin(QString* error);
    // After the printer has finished: the file is complete and in place.
    bool commit(QString* error);
    // The printer failed: false, and why (a PDF file: the disk's reason,
    // where a write to the file finds one).
    bool failed(QString* error);

private:
    QPrinter& printer_;
    QString target_;
    std::unique_ptr<FileReplacement> file_;
};

// Prints a page picture as it is, filling the paper with the picture's
// proportions kept ("万能打印"). False (and why) when it failed.
bool PrintPicture(QPrinter& printer, const QImage& picture, QString* error);

// Pages on a printer. On a real printer every page is a print job of its
// own. A printer set to PDF output writes one file with one page per page;
// the file is written beside its target under a temporary name and renamed
// over it once complete, so a failed run leaves an existing file intact.
class PrinterPageOutput : public PageOutput {
public:
    explicit PrinterPageOutput(QPrinter& printer);
    ~PrinterPageOutput() override;

    Canvas* beginPage(QString* error) override;
    bool endPage(QString* error) override;
    bool finish(QString* error) override;

    // Print jobs sent so far (a PDF file counts as one).
    int jobCount() const { return jobs_; }

private:
    bool toFile() const;
    // False, and why, once the printer has failed.
    bool fine(QString* error);

    QPrinter& printer_;
    PrinterFileGuard file_;
    std::unique_ptr<PrinterCanvas> canvas_;
    int jobs_ = 0;
};

}  // namespace sonorel
