/*
 * Shows the HTML manual from the program data folder in one reusable top-level window holding a
 * read-only QTextBrowser. ShowHelpManual checks that the file is readable first, keeps the window
 * in a guarded static pointer, and reuses that window while its parent stays the same.
 */
#include "app/help_window.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/file_places.h"
#include "platform/message_box.h"
#include "uitext/messages.h"

namespace sonorel {

std::string HelpManualPath()
{
    return programDataDir() + "/help/index.html";
}

// Qt::Window makes the widget a window of its own even though it has a parent, which owns it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("HelpWindow");
    setWindowTitle("Sonorel 帮助");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("manual");
    browser_->setReadOnly(true);
    // Pages of the manual open here; an outside address in the default browser.
    browser_->setOpenExternalLinks(true);
    layout->addWidget(browser_);
    resize(760, 640);
}

bool HelpWindow::showPage(const std::string& path)
{
    if (!isReadableRegularFile(path))
        return false;
    browser_->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    return true;
}

HelpWindow* ShowHelpManual(QWidget* parent)
{
    // A QPointer becomes null when the window is deleted, so a destroyed help window is made anew
    // on the next call.
    static QPointer<HelpWindow> window;
    const std::string path = HelpManualPath();
    if (!isReadableRegularFile(path)) {
        messageBox(messages().MsgNoHelp.toStdString());
        return nullptr;
    }
    // A different parent gets a new window; the earlier window stays with its own parent.
    if (!window || window->parent() != parent)
        window = new HelpWindow(parent);
    // The manual's first page is loaded again on each call, even when the window already exists.
    window->showPage(path);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace sonorel
