#include "render/page_outputs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "model/layout_metrics.h"
#include "platform/file_places.h"
#include "platform/system_error_text.h"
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
bool endsAsWholePdf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5)
        return false;
    const qint64 tail = std::min<qint64>(file.size(), 64);
    file.seek(file.size() - tail);
    return file.read(tail).trimmed().endsWith("%%EOF");
}

// Why a file was cut short: a write to its end meets the same refusal (a
// full disk, a size limit) the printer met; EIO when it goes through now.
int writeFaultOf(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return errno;
    static const char block[1 << 16] = {};
    int fault = EIO;
    if (::write(fd, block, sizeof block) < 0 || ::fsync(fd) != 0)
        fault = errno;
    ::close(fd);
    return fault;
}

QString systemReason(int errorNumber)
{
    return QString::fromStdString(SystemErrorText(errorNumber));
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
    if (temporary_.isEmpty())
        return;
    QFile::remove(temporary_);
    printer_.setOutputFileName(target_);
}

bool PrinterFileGuard::begin(QString* error)
{
    if (!toFile(printer_) || !temporary_.isEmpty())
        return true;
    target_ = printer_.outputFileName();
    const QFileInfo target(target_);
    QTemporaryFile file(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (target_.isEmpty() || !file.open()) {
        const int why = target_.isEmpty() ? ENOENT : errno;
        if (error)
            *error = MsgCannotWrite(target_, systemReason(why));
        return false;
    }
    file.setAutoRemove(false);
    temporary_ = file.fileName();
    file.close();
    printer_.setOutputFileName(temporary_);
    return true;
}

bool PrinterFileGuard::commit(QString* error)
{
    if (temporary_.isEmpty())
        return true;
    if (QFileInfo(temporary_).size() == 0) {
        if (error)
            *error = MsgCannotWrite(target_, printTexts().MsgPrinterError);
        return false;
    }
    // The old file is replaced only by a whole PDF that reached the disk.
    if (!endsAsWholePdf(temporary_)) {
        if (error)
            *error = MsgCannotWrite(target_, systemReason(writeFaultOf(temporary_)));
        return false;
    }
    if (const int fd = ::open(QFile::encodeName(temporary_).constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
        const int why = errno;
        ::close(fd);
        if (!synced) {
            if (error)
                *error = MsgCannotWrite(target_, systemReason(why));
            return false;
        }
    }
    // The temporary file was made private; the PDF gets the old file's
    // permissions, or those of an ordinary new document.
    const QFileInfo old(target_);
    QFile::setPermissions(temporary_, old.exists() ? permissionBits(old)
                                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() replaces the target in one step.
    if (std::rename(QFile::encodeName(temporary_).constData(), QFile::encodeName(target_).constData()) != 0) {
        if (error)
            *error = MsgCannotWrite(target_, systemReason(errno));
        return false;
    }
    temporary_.clear();
    printer_.setOutputFileName(target_);
    return true;
}

bool PrintPicture(QPrinter& printer, const QImage& picture, QString* error)
{
    PrinterFileGuard file(printer);
    if (!file.begin(error))
        return false;
    QPainter p;
    if (picture.isNull() || !p.begin(&printer)) {
        if (error)
            *error = printTexts().MsgPrinterError;
        return false;
    }
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    QSizeF size = picture.deviceIndependentSize();
    size.scale(paper.size(), Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF(0, 0), size), picture);
    p.end();
    return printerFine(printer, error) && file.commit(error);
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
        if (error)
            *error = printTexts().MsgPrinterError;
        return nullptr;
    }
    return printerFine(printer_, error) ? canvas_.get() : nullptr;
}

bool PrinterPageOutput::endPage(QString* error)
{
    if (toFile())
        return printerFine(printer_, error);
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
    if (!printerFine(printer_, error) || !file_.commit(error))
        return false;
    ++jobs_;
    return true;
}

}  // namespace sonorel
