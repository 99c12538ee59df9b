#pragma once
// The texts of printing, the page-number question and the page-picture
// export.

#include <QString>
#include <optional>

namespace sonorel {

struct PrintTexts {
    QString MsgPrintCancelled;      // the printer dialog was cancelled
    QString MsgInstallPrinter;      // the printer cannot be used at all
    QString TitlePageNumber;        // the page-number question
    QString PromptPageNumber;
    QString TitlePdfFile;           // the file chooser when printing to a PDF file
    QString FilterPdf;
    QString TitlePictureFile;       // the file chooser of a page picture
    QString FilterGif;
    QString FilterBmp;
    QString PictureBaseName;        // "作曲图片", followed by the page number
    QString AskPictureFormat;       // Yes GIF, No BMP, Cancel nothing
    QString TitlePictureFormat;
    QString MsgGifHint;             // shown before a GIF is written
    QString MsgSaved;               // "保存成功！", then the time on a line of its own
    QString TextTime;
    QString MsgSaveFailed;
    QString MsgSavedTo;             // followed by the path
    QString MsgCopyFailed;
    QString MsgNoOutputDevice;      // a run with nothing to draw the pages on
    QString MsgPrinterError;        // the printer refused a page
    QString MsgNoDescriptorNames;   // no /proc: a PDF file cannot be written safely
};

const PrintTexts& printTexts();

// An error stopped the run: says why, and at which page (its printed
// number) unless the pages were drawn and the output could not be finished.
QString MsgPrintFailed(const QString& reason, std::optional<long> page);
// The page table is full: the lines from display position `firstLine` to
// `lastLine` (counted from 0) are not printed.
QString MsgLinesNotPrinted(long firstLine, long lastLine, long pageCount);
// A file could not be written, and why.
QString MsgCannotWrite(const QString& path, const QString& reason);
// "保存成功！", a line break, "时间：" and the seconds as "#,###,##0.0000".
QString MsgSavedIn(double seconds);
// A number as "#,###,##0.0000": thousands grouped by ",", four decimals.
QString FormatSeconds(double seconds);

}  // namespace sonorel
