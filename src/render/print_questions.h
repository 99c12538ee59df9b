#pragma once
// The questions printing and the page-picture export ask the user: the
// page-number offset, the printer dialog with its page range, a PDF file
// when no printer is installed, and the file of a page picture. Each has a
// scripted answer for tests (and for runs without windows): set the member
// of printQuestions(); an empty member shows the real dialog.

#include <QPrinter>
#include <functional>
#include <optional>
#include <string>

#include "render/print_score.h"

namespace sonorel {

enum class PictureFormat { Gif, Bmp };

struct PrintQuestions {
    std::function<std::optional<long>()> pageNumberOffset;
    std::function<std::optional<PageRange>(QPrinter& printer, long pageCount)> printerDialog;
    std::function<std::optional<std::string>(const std::string& suggested)> pdfFile;
    std::function<std::optional<std::string>(const std::string& suggested, PictureFormat format)> pictureFile;
    std::function<bool()> printerInstalled;
};

PrintQuestions& printQuestions();

// "指定页码": the number added to every printed page number; nothing when
// cancelled.
std::optional<long> AskPageNumberOffset();

// The printer dialog offering pages 1 to pageCount (the dialog counts from
// 1); the pages chosen, counted from 0, or nothing when cancelled.
std::optional<PageRange> AskPrinterPages(QPrinter& printer, long pageCount);

// The pages a print dialog's answer names, counted from 0: every page, or
// the dialog's from..to (counted from 1) limited to the score's pages.
// Nothing when the range holds none of them.
std::optional<PageRange> PagesFromDialog(QPrinter::PrintRange range, int fromPage, int toPage, long pageCount);

// Where a save dialog proposes `file`: there when it is a full path to a
// folder that exists; else its name alone in the folder `otherwise`.
QString ProposedSavePath(const QString& file, const QString& otherwise);

// A PDF file to print into; nothing when cancelled. `suggested` is the
// file proposed: a full path, or a name alone (or a path whose folder is
// gone) proposed in the documents folder.
std::optional<std::string> AskPdfFile(const std::string& suggested);

// The file of a page picture; nothing when cancelled. `suggested` is the
// file proposed: a full path, or a name alone (or a path whose folder is
// gone) proposed in the pictures folder. The answer ends with the format's
// extension.
std::optional<std::string> AskPictureFile(const std::string& suggested, PictureFormat format);

// True when the system has at least one printer.
bool PrinterInstalled();

// Shows a message box (classic style number, see platform/message_box.h),
// titled with the application's title unless given one; returns the answer.
int TellUser(const QString& text, int style = 0, const QString& title = {});

}  // namespace sonorel
