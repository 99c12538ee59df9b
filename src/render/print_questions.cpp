/*
 * Asks the printing questions: the page-number offset, the printer dialog's page range, the PDF
 * file and the page-picture file, and whether a printer exists. Each question first uses a
 * scripted answer from printQuestions() when that member is set; the page-number offset then tries
 * a dialog hook before the Qt input dialog. Save paths are proposed in an existing folder and
 * always come back ending with the format's extension. PagesFromDialog turns the dialog's page
 * numbers, counted from 1, into a PageRange counted from 0.
 */
#include "render/print_questions.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <algorithm>
#include <climits>

#include "model/process_state.h"
#include "model/score_dialog_hooks.h"
#include "platform/dialog_owner.h"
#include "platform/message_box.h"
#include "uitext/print_messages.h"

namespace sonorel {
namespace {

// Falls back to the home folder when the system names no such folder or it does not exist.
QString folder(QStandardPaths::StandardLocation where)
{
    const QString path = QStandardPaths::writableLocation(where);
    return path.isEmpty() || !QDir(path).exists() ? QDir::homePath() : path;
}

// The test ignores case: "song.PDF" stays as it is, "song" becomes "song.pdf".
QString withExtension(QString path, const QString& extension)
{
    if (!path.endsWith(extension, Qt::CaseInsensitive))
        path += extension;
    return path;
}

std::optional<std::string> saveDialog(const QString& title, const QString& proposed, const QString& filter,
                                      const QString& extension)
{
    QFileDialog dialog(DialogOwner(), title, proposed, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is given without its dot.
    dialog.setDefaultSuffix(extension.mid(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // A name the user typed with another extension gets this one added after it: "page.txt"
    // becomes "page.txt.pdf".
    return withExtension(dialog.selectedFiles().constFirst(), extension).toStdString();
}

}  // namespace

PrintQuestions& printQuestions()
{
    return processState<PrintQuestions>();
}

std::optional<long> AskPageNumberOffset()
{
    // A scripted answer comes first, then the dialog hook, and only then the Qt input dialog.
    if (const auto& scripted = printQuestions().pageNumberOffset)
        return scripted();
    if (const auto& dialog = scoreDialogHooks().pageNumberOffset)
        return dialog();
    bool ok = false;
    const PrintTexts& t = printTexts();
    // Offers -99999 to 99999 in steps of 1, starting at 0.
    const int value = QInputDialog::getInt(DialogOwner(), t.TitlePageNumber, t.PromptPageNumber, 0,
                                           -99999, 99999, 1, &ok);
    return ok ? std::optional<long>(value) : std::nullopt;
}

std::optional<PageRange> PagesFromDialog(QPrinter::PrintRange range, int fromPage, int toPage, long pageCount)
{
    if (pageCount < 1)
        return std::nullopt;
    // Every range but a page range (all pages, a selection) prints every page.
    if (range != QPrinter::PageRange)
        return PageRange{0, pageCount - 1};
    // Qt gives 0, 0 for "no range": every page.
    if (fromPage == 0 && toPage == 0)
        return PageRange{0, pageCount - 1};
    // Example with 5 pages: from 3 to 10 gives 2..4; from 4 to 2 gives 3..3, since the larger of
    // the two ends it; from 7 to 9 gives 6..4, which holds no page, so nothing.
    const long first = std::max(fromPage, 1) - 1L;
    const long last = std::min<long>(std::max(toPage, fromPage), pageCount) - 1;
    if (first > last)
        return std::nullopt;
    return PageRange{first, last};
}

std::optional<PageRange> AskPrinterPages(QPrinter& printer, long pageCount)
{
    if (const auto& scripted = printQuestions().printerDialog)
        return scripted(printer, pageCount);
    // The clamp keeps the dialog's maximum at least 1 when no pages are counted, and within int
    // for very large counts.
    const int last = static_cast<int>(std::clamp<long>(pageCount, 1, INT_MAX));
    QPrintDialog dialog(&printer, DialogOwner());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, last);
    // The dialog opens with every page already chosen.
    printer.setFromTo(1, last);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PagesFromDialog(printer.printRange(), printer.fromPage(), printer.toPage(), pageCount);
}

QString ProposedSavePath(const QString& file, const QString& otherwise)
{
    const QFileInfo where(file);
    // A relative path, or one whose folder is gone, keeps only its file name, placed in
    // `otherwise`.
    return where.isAbsolute() && where.dir().exists() ? file : QDir(otherwise).filePath(where.fileName());
}

std::optional<std::string> AskPdfFile(const std::string& suggested)
{
    if (const auto& scripted = printQuestions().pdfFile)
        return scripted(suggested);
    const PrintTexts& t = printTexts();
    const QString file = withExtension(QString::fromStdString(suggested), u".pdf"_qs);
    return saveDialog(t.TitlePdfFile, ProposedSavePath(file, folder(QStandardPaths::DocumentsLocation)), t.FilterPdf,
                      u".pdf"_qs);
}

std::optional<std::string> AskPictureFile(const std::string& suggested, PictureFormat format)
{
    const QString extension = format == PictureFormat::Gif ? u".gif"_qs : u".bmp"_qs;
    // Scripted answers get the extension too; a cancelled one stays nothing.
    if (const auto& scripted = printQuestions().pictureFile) {
        const std::optional<std::string> answer = scripted(suggested, format);
        if (!answer)
            return std::nullopt;
        return withExtension(QString::fromStdString(*answer), extension).toStdString();
    }
    const PrintTexts& t = printTexts();
    const QString file = withExtension(QString::fromStdString(suggested), extension);
    return saveDialog(t.TitlePictureFile, ProposedSavePath(file, folder(QStandardPaths::PicturesLocation)),
                      format == PictureFormat::Gif ? t.FilterGif : t.FilterBmp, extension);
}

int TellUser(const QString& text, int style, const QString& title)
{
    return messageBox(text.toStdString(), style, title.toStdString());
}

bool PrinterInstalled()
{
    if (const auto& scripted = printQuestions().printerInstalled)
        return scripted();
    // True when the printer list holds at least one name.
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

}  // namespace sonorel
