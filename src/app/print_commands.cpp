/*
 * Carries out the print, PDF and preview commands. Each one builds a PrintRun that names the
 * output mode and target, and hands it to PrintScore. The preview window is made on first use and
 * kept until ClosePrintPreview drops it; its buttons call back into the commands here.
 */
#include "app/print_commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <memory>
#include <stdexcept>

#include "app/app_services.h"
#include "app/document.h"
#include "model/background_picture.h"
#include "model/view_hooks.h"
#include "model/process_state.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/text_helpers.h"
#include "platform/message_box.h"
#include "playback/compile_for_layout.h"
#include "render/page_outputs.h"
#include "render/print_preview_window.h"
#include "render/print_questions.h"
#include "render/print_score.h"
#include "uitext/messages.h"
#include "uitext/print_messages.h"

namespace sonorel {
namespace {

struct PrintCommandState {
    std::unique_ptr<PrintPreviewWindow> preview;
    // A window must go before the application object; one still here when
    // the process ends after it is left to the system.
    ~PrintCommandState()
    {
        if (!QCoreApplication::instance())
            static_cast<void>(preview.release());
    }
};

PrintCommandState& commandState()
{
    return processState<PrintCommandState>();
}

// Brings the main window back. With fromTop, the first visible line becomes 0 and the scroll bar
// follows before the redraw request, so the redraw starts at the score's top.
void ReturnToEditor(bool fromTop)
{
    const PrintWindowHooks& hooks = printWindowHooks();
    callService(hooks.setMainWindowVisible, true);
    if (fromTop) {
        settings()[S::firstVisibleLine] = 0;
        callService(hooks.scrollToTop);
    }
    RequestRedraw();
}

PrintPreviewWindow& PreviewWindow()
{
    std::unique_ptr<PrintPreviewWindow>& window = commandState().preview;
    // Built on the first call only; later calls return the same window with the actions bound
    // here, until ClosePrintPreview drops it.
    if (!window) {
        PreviewWindowActions actions;
        actions.showPage = PrintPreviewCommand;
        actions.print = [] { PrecisePrintCommand(); };
        actions.layoutCentre = [] { callService(printWindowHooks().showLayoutCentre); };
        actions.universalPrint = [](const QImage& picture) { PrintPagePicture(picture); };
        actions.returnToEditor = ReturnToEditor;
        window = std::make_unique<PrintPreviewWindow>(std::move(actions));
    }
    return *window;
}

QImage BackgroundPicture()
{
    const std::string& path = scoreHeader().backgroundPicture;
    return path.empty() ? QImage() : ReadBackgroundPicture(path);
}

// The PDF proposed for the score: beside its file under the file's name;
// a score never saved gets its title, in the documents folder.
std::string ProposedPdfFile()
{
    const std::string& file = document().ScoreFileName;
    // A saved score gets a PDF in its own folder, named from TitleFromPath of the file plus .pdf.
    // An unsaved score gets its bare title, with no folder and no extension, or TitleFromPath of
    // an empty path when the title is empty too.
    if (!scoreHasNoFile())
        return QFileInfo(QString::fromStdString(file)).absoluteDir().filePath(
            QString::fromStdString(TitleFromPath(file) + ".pdf")).toStdString();
    const std::string& title = scoreHeader().scoreTitle;
    return title.empty() ? TitleFromPath({}) : title;
}

// The title a print job and a PDF carry: the score's title, else its file's name.
QString DocumentTitle()
{
    const std::string& title = scoreHeader().scoreTitle;
    return QString::fromStdString(title.empty() ? TitleFromPath(document().ScoreFileName) : title);
}

// Points the printer at a PDF file the user chooses; false when cancelled.
bool ChoosePdfFile(QPrinter& printer)
{
    const std::optional<std::string> path = AskPdfFile(ProposedPdfFile());
    if (!path)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(*path));
    return true;
}

}  // namespace

PrintWindowHooks& printWindowHooks()
{
    return processState<PrintWindowHooks>();
}

void InstallPrintServices()
{
    PrintServices& s = printServices();
    s.compileForLayout = CompileScoreForLayout;
    // The run has put back every value of the view it changed: the screen is
    // drawn again as it was. Laying the window out anew here would size the
    // canvas for the window's width of this moment, and the page frame the
    // screen showed would not come back.
    s.refreshScreen = [] { RequestRedraw(); };
    // An unsaved score reports an empty file name rather than ScoreFileName.
    s.scoreFile = [] { return scoreHasNoFile() ? std::string() : document().ScoreFileName; };
}

void PrintPreviewCommand()
{
    PrintPreviewWindow& window = PreviewWindow();
    window.output().setBackground(BackgroundPicture());
    window.placeOnScreen();
    // previewRefreshing is 0 for a fresh open: the window goes to its first page and the main
    // window is hidden. The layout centre's refresh sets it to 1, so an open preview keeps its
    // page and the main window stays as it is.
    if (settings()[S::previewRefreshing] == 0) {
        window.openAtFirstPage();
        callService(printWindowHooks().setMainWindowVisible, false);
    }
    PrintRun run;
    run.mode = OutputMode::Preview;
    run.output = &window.output();
    run.scoreFileName = document().ScoreFileName;
    PrintScore(run);
    window.showPicture();
}

bool PrecisePrintCommand()
{
    try {
        QPrinter printer(QPrinter::HighResolution);
        ConfigurePrinterPage(printer);
        printer.setDocName(DocumentTitle());
        const bool installed = PrinterInstalled();
        // Only an installed printer that Qt cannot use throws here; with no printer installed, the
        // run goes on and offers a PDF file instead.
        if (installed && !printer.isValid())
            throw std::runtime_error("no usable printer");
        PrinterPageOutput output(printer);
        PrintRun run;
        run.mode = OutputMode::Printer;
        run.output = &output;
        run.scoreFileName = document().ScoreFileName;
        run.askPageNumberOffset = AskPageNumberOffset;
        // PrintScore asks this with the page count. An installed printer gets its dialog;
        // otherwise, once a PDF file is chosen, every page is printed, so 4 pages give the range 0
        // to 3. Cancelling either question returns nullopt.
        run.choosePages = [&printer, installed](long pageCount) -> std::optional<PageRange> {
            if (installed)
                return AskPrinterPages(printer, pageCount);
            if (!ChoosePdfFile(printer))
                return std::nullopt;
            return PageRange{0, pageCount - 1};
        };
        const PrintOutcome outcome = PrintScore(run);
        if (outcome.status != PrintOutcome::Status::Done)
            return false;
        if (printer.outputFormat() == QPrinter::PdfFormat)
            TellUser(printTexts().MsgSavedTo + printer.outputFileName());
        return true;
    } catch (const std::exception&) {
        TellUser(printTexts().MsgInstallPrinter);
        return false;
    }
}

void UniversalPrintCommand()
{
    TellUser(messages().MsgUniversalPrint);
    PrintPreviewCommand();
}

bool PrintPagePicture(const QImage& picture)
{
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinterPage(printer);
    printer.setDocName(DocumentTitle());
    // The picture is a single page, so the printer dialog is asked with a page count of 1; without
    // a printer, a PDF file is chosen instead.
    const bool chosen = PrinterInstalled() ? AskPrinterPages(printer, 1).has_value() : ChoosePdfFile(printer);
    if (!chosen)
        return false;
    QString error;
    if (!PrintPicture(printer, picture, &error)) {
        TellUser(MsgPrintFailed(error, std::nullopt), BoxStyle::critical);
        return false;
    }
    if (printer.outputFormat() == QPrinter::PdfFormat)
        TellUser(printTexts().MsgSavedTo + printer.outputFileName());
    return true;
}

void PageSetupCommand()
{
    callService(printWindowHooks().showLayoutCentre);
}

void PrintTabClicked(const QString& key)
{
    const PrintWindowHooks& hooks = printWindowHooks();
    // Each tab first hides the layout centre; 屏幕设置 then shows it again, so it is shown anew. A key
    // not listed here does nothing.
    if (key == QStringLiteral("打印乐曲")) {
        callService(hooks.hideLayoutCentre);
        PrecisePrintCommand();
    } else if (key == QStringLiteral("屏幕设置")) {
        callService(hooks.hideLayoutCentre);
        callService(hooks.showLayoutCentre);
    } else if (key == QStringLiteral("排版效果")) {
        callService(hooks.hideLayoutCentre);
        PrintPreviewCommand();
    }
}

PrintPreviewWindow* printPreviewWindow()
{
    return commandState().preview.get();
}

void ClosePrintPreview()
{
    // Destroys the window; the next preview command builds a new one.
    commandState().preview.reset();
}

}  // namespace sonorel
