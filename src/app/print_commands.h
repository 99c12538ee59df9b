#pragma once
// The print and page commands of the file menu (页面设置, 打印预览与排版
// Ctrl+Q, 精密打印 Ctrl+P, 万能打印) and of the tab strip at the bottom of the
// main window, and the print preview window they open.
//
// The main window connects its menu items, keys and tabs to these functions
// and fills in PrintWindowHooks; InstallPrintServices() gives the page
// printer the compile pass and the screen refresh. The questions the
// commands ask (page-number offset, printer dialog or PDF file, picture
// file) go through printQuestions(), which tests answer without windows.

#include <QString>
#include <functional>

class QImage;

namespace sonorel {

class PrintPreviewWindow;

// What the commands need of the main window; an empty one is skipped.
struct PrintWindowHooks {
    // Shows or hides the main window (hidden while the preview is shown).
    std::function<void(bool visible)> setMainWindowVisible;
    // The vertical scroll bar to 0 and the view to the score's first line.
    std::function<void()> scrollToTop;
    // The layout centre: shown modally, and hidden.
    std::function<void()> showLayoutCentre;
    std::function<void()> hideLayoutCentre;
};

PrintWindowHooks& printWindowHooks();

// Gives the page printer the compile pass for page layout and the screen
// refresh after a run. The program calls it once at start-up.
void InstallPrintServices();

// 打印预览与排版 (Ctrl+Q): builds page previewPage in the preview window and
// shows the window in place of the main window (unless the layout centre is
// refreshing an open preview).
void PrintPreviewCommand();

// 精密打印 (Ctrl+P): prints the score, one print job a page. With no printer
// installed it offers a PDF file instead. Returns false when nothing was
// printed (cancelled or failed; the user has been told).
bool PrecisePrintCommand();

// 万能打印: a hint, then the print preview, from where the page picture is
// printed.
void UniversalPrintCommand();

// The preview's 万能打印 button: prints the page picture as it is after the
// printer dialog (or the PDF file question) was answered; nothing when it
// was cancelled. Returns false when nothing was printed.
bool PrintPagePicture(const QImage& picture);

// 页面设置: the layout centre.
void PageSetupCommand();

// A tab of the tab strip was clicked: "打印乐曲", "屏幕设置" or "排版效果".
void PrintTabClicked(const QString& key);

// The preview window, once the preview command has made it.
PrintPreviewWindow* printPreviewWindow();

// Unloads the preview window (the main window does so as it unloads).
void ClosePrintPreview();

}  // namespace sonorel
