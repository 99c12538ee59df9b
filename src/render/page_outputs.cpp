#include "render/page_outputs.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/layout_metrics.h"
#include "platform/file_places.h"
#include "platform/file_replacement.h"
#include "render/paper_sizes.h"
#include "render/printer_canvas.h"
#include "uitext/print_messages.h"

namespace sonorel {
namespace {

bool toFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat;
}

bool printerFine(const QPrinter& printer, QString* error)
{
    const QPrinter::PrinterState state = printer.printerState();
    if (state != QPrinter::Error && state != QPrinter::Aborted)
        return true;
    if (error)
        *error = printTexts().MsgPrinterError;
    return false;
}

// True when the file ends as every whole PDF does, with its end-of-file
// mark: the printer writes through a buffer and never says when the disk
// took only part of it.
bool endsAsWholePdf(int fd)
{
    struct stat status{};
    if (::fstat(fd, &status) != 0 || status.st_size < 5)
        return false;
    const off_t tail = std::min<off_t>(status.st_size, 64);
    QByteArray end(static_cast<qsizetype>(tail), '\0');
    if (::pread(fd, end.data(), static_cast<std::size_t>(tail), status.st_size - tail) != tail)
        return false;
    return end.trimmed().endsWith("%%EOF");
}

// Why a file was cut short: a write to its end meets the same refusal (a
// full disk, a size limit) the printer met; EIO when it goes through now.
// Written through the program's own descriptor, never by name.
int writeFaultOf(int fd)
{
    struct stat status{};
    if (::fstat(fd, &status) != 0)
        return errno;
    // A write the disk takes only part of returns the part; the next one
    // meets the refusal.
    static const char block[1 << 16] = {};
    off_t at = status.st_size;
    int fault = EIO;
    for (int i = 0; i < 16 && fault == EIO; ++i) {
        const ssize_t n = ::pwrite(fd, block, sizeof block, at);
        if (n < 0 && errno != EINTR)
            fault = errno;
        else if (n > 0)
            at += n;
    }
    if (fault == EIO && ::fsync(fd) != 0)
        fault = errno;
    return fault;
}

// The wording of a write's fault: the system's, or the file replacement's own.
QString systemReason(int fault)
{
    return QString::fromStdString(WriteFaultText(fault));
}

}  // namespace

PreviewPageOutput::PreviewPageOutput() : canvas_(1, 1) {}

Canvas* PreviewPageOutput::beginPage(QString*)
{
    const QSize size = PreviewPictureSize();
    canvas_.resize(size.width(), size.height());
    return &canvas_;
}

bool PreviewPageOutput::endPage(QString*)
{
    page_ = canvas_.image().copy();
    if (background_.isNull())
        return true;
    // White paper over the picture lets the picture through; the ink stays.
    QImage composed(page_.size(), QImage::Format_RGB32);
    composed.setDevicePixelRatio(page_.devicePixelRatio());
    composed.fill(Qt::white);
    QPainter p(&composed);
    p.drawImage(QPointF(0, 0), background_);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.drawImage(QPointF(0, 0), page_);
    p.end();
    page_ = composed;
    return true;
}

void ConfigurePrinterPage(QPrinter& printer)
{
    const PageValues& page = layoutMetrics().PageBase;
    printer.setFullPage(true);
    if (page.width <= 0 || page.height <= 0)
        return;  // no page yet: the printer's own paper
    const double width = static_cast<double>(std::min(page.width, page.height)) / 20;  // points
    const double height = static_cast<double>(std::max(page.width, page.height)) / 20;
    const QPageLayout::Orientation orientation =
        page.width > page.height ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QPageSize size(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::FuzzyMatch);
    printer.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
}

PrinterFileGuard::PrinterFileGuard(QPrinter& printer) : printer_(printer) {}

PrinterFileGuard::~PrinterFileGuard()
{
    if (!file_)
        return;
    file_.reset();  // the temporary file goes
    printer_.setOutputFileName(target_);
}

bool PrinterFileGuard::begin(QString* error)
{
    if (!toFile(printer_) || file_)
        return true;
    target_ = printer_.outputFileName();
    auto file = std::make_unique<FileReplacement>();
    const int fault = target_.isEmpty() ? ENOENT : file->begin(QFile::encodeName(target_).toStdString());
    if (fault != 0) {
        if (error)
            *error = MsgCannotWrite(target_, systemReason(fault));
        return false;
    }
    // The printer opens the file by name: one that leads to the program's
    // own descriptor, so no other file can take the temporary file's place
    // before the printer opens it. Only /proc gives such a name.
    const std::string name = file->descriptorPath();
    if (name.empty()) {
        if (error)
            *error = MsgCannotWrite(target_, printTexts().MsgNoDescriptorNames);
        return false;
    }
    file_ = std::move(file);
    printer_.setOutputFileName(QFile::decodeName(name.c_str()));
    return true;
}

bool PrinterFileGuard::failed(QString* error)
{
    if (!file_) {
        if (error)
            *error = printTexts().MsgPrinterError;
        return false;
    }
    // The printer only says that it failed; a write to the same file finds
    // the disk's reason, where there is one.
    const int fault = writeFaultOf(file_->descriptor());
    if (error)
        *error = fault == EIO ? MsgCannotWrite(target_, printTexts().MsgPrinterError)
                              : MsgCannotWrite(target_, systemReason(fault));
    return false;
}

bool PrinterFileGuard::commit(QString* error)
{
    if (!file_)
        return true;
    // The old file is replaced only by a whole PDF that reached the disk.
    if (!endsAsWholePdf(file_->descriptor()))
        return failed(error);
    const int fault = file_->commit();
    file_.reset();
    printer_.setOutputFileName(target_);
    if (fault != 0) {
        if (error)
            *error = MsgCannotWrite(target_, systemReason(fault));
        return false;
    }
    return true;
}

bool PrintPicture(QPrinter& printer, const QImage& picture, QString* error)
{
    PrinterFileGuard file(printer);
    if (!file.begin(error))
        return false;
    QPainter p;
    if (picture.isNull()) {
        if (error)
            *error = printTexts().MsgPrinterError;
        return false;
    }
    if (!p.begin(&printer))
        return file.failed(error);
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    QSizeF size = picture.deviceIndependentSize();
    size.scale(paper.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF(0, 0), size), picture);
    p.end();
    if (!printerFine(printer, nullptr))
        return file.failed(error);
    return file.commit(error);
}

PrinterPageOutput::PrinterPageOutput(QPrinter& printer) : printer_(printer), file_(printer) {}

PrinterPageOutput::~PrinterPageOutput() = default;

bool PrinterPageOutput::toFile() const
{
    return sonorel::toFile(printer_);
}

Canvas* PrinterPageOutput::beginPage(QString* error)
{
    if (!toFile()) {
        canvas_ = std::make_unique<PrinterCanvas>(printer_);
    } else if (!canvas_) {
        if (!file_.begin(error))
            return nullptr;
        canvas_ = std::make_unique<PrinterCanvas>(printer_);
    } else if (!canvas_->newPage()) {
        file_.failed(error);
        return nullptr;
    }
    return fine(error) ? canvas_.get() : nullptr;
}

bool PrinterPageOutput::fine(QString* error)
{
    if (printerFine(printer_, error))
        return true;
    return toFile() ? file_.failed(error) : false;
}

bool PrinterPageOutput::endPage(QString* error)
{
    if (toFile())
        return fine(error);
    canvas_->endDocument();
    canvas_.reset();
    ++jobs_;
    return printerFine(printer_, error);
}

bool PrinterPageOutput::finish(QString* error)
{
    if (!toFile() || !canvas_)
        return true;
    canvas_->endDocument();
    canvas_.reset();
    if (!fine(error) || !file_.commit(error))
        return false;
    ++jobs_;
    return true;
}

}  // namespace sonorel
