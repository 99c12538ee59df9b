/*
 * Builds the preview dialog: a row of command buttons over a scroll area whose label shows the
 * page image drawn into output_. The current page lives in the settings entry previewPage; the
 * paging buttons change it and then run the showPage action, which draws the page and comes back
 * through showPicture. Printing, the layout centre and picture printing are actions supplied by
 * the caller; export and copy work on the picture directly. Every way out funnels into leave,
 * which hands the editor back before the dialog hides.
 */
#include "render/print_preview_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "model/drawing_state.h"
#include "model/settings.h"
#include "render/page_pictures.h"
#include "render/paper_sizes.h"
#include "uitext/print_preview_texts.h"

namespace sonorel {
namespace {

// The page is kept in the settings as a float; whole() reads it back as a whole number.
long previewPage()
{
    return static_cast<long>(settings().whole(S::previewPage));
}

void setPreviewPage(long page)
{
    settings()[S::previewPage] = static_cast<float>(page);
}

}  // namespace

PrintPreviewWindow::PrintPreviewWindow(PreviewWindowActions actions, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("printshow"));
    // The editor is hidden while this window shows: this window's going must
    // not count as the last window closing (only the editor's exit ends the program).
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    // Each button calls its member function through the pointer given; the captions come from the
    // texts below.
    addButton("Command1", QString(), &PrintPreviewWindow::back);
    addButton("Command5", QString(), &PrintPreviewWindow::print);
    addButton("Command9", QString(), &PrintPreviewWindow::previousPage);
    addButton("Command8", QString(), &PrintPreviewWindow::nextPage);
    addButton("Command3", QString(), &PrintPreviewWindow::openLayoutCentre);
    addButton("Command2", QString(), &PrintPreviewWindow::exportPicture);
    // The only caption fixed here; the others come from SetTextsPrintPreview.
    addButton("Command6", QStringLiteral("复制图片"), &PrintPreviewWindow::copyPicture);
    addButton("Command4", QString(), &PrintPreviewWindow::printPicture);
    for (QPushButton* b : findChildren<QPushButton*>())
        buttons->addWidget(b);
    buttons->addStretch();

    const WindowTexts texts = SetTextsPrintPreview();
    setWindowTitle(texts.caption);
    // A text for a control name with no such button is skipped.
    for (const ControlText& c : texts.controls)
        if (QPushButton* b = button(c.control))
            b->setText(c.text);

    page_ = new QLabel;
    page_->setObjectName(QStringLiteral("pic1"));
    page_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    page_->setStyleSheet(QStringLiteral("background: white"));
    area_ = new QScrollArea;
    area_->setWidget(page_);
    area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(area_, 1);

    // A new window always starts at the first page.
    setPreviewPage(0);
    placeOnScreen();
}

QPushButton* PrintPreviewWindow::addButton(const char* objectName, const QString& caption,
                                            void (PrintPreviewWindow::*command)())
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
    return b;
}

QPushButton* PrintPreviewWindow::button(const char* objectName) const
{
    return findChild<QPushButton*>(QString::fromLatin1(objectName));
}

void PrintPreviewWindow::run(const std::function<void()>& action)
{
    if (action)
        action();
}

void PrintPreviewWindow::placeOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize picture = PreviewPictureSize();
    // The frame adds the vertical scroll bar's width and 8 pixels so the page fits across without
    // a horizontal scroll bar; the width is still capped at the screen's.
    const int frame = area_->verticalScrollBar()->sizeHint().width() + 8;
    const int width = std::min(available.width(), picture.width() + frame);
    resize(width, available.height());
    // Centred across the screen, flush with its top.
    move(available.x() + (available.width() - width) / 2, available.y());
}

void PrintPreviewWindow::openAtFirstPage()
{
    // Already showing: the page it is at stays.
    if (isVisible())
        return;
    setPreviewPage(0);
    area_->horizontalScrollBar()->setValue(0);
    area_->verticalScrollBar()->setValue(0);
    show();
}

void PrintPreviewWindow::showPicture()
{
    page_->setPixmap(QPixmap::fromImage(output_.page()));
    // The label takes the pixmap's size so the scroll area can scroll over the whole page.
    page_->resize(page_->sizeHint());
}

// The one way out. The editor shows before this window hides, so that a
// window is shown throughout.
void PrintPreviewWindow::leave(bool fromTop)
{
    // leaving_ stops a second entry while returnToEditor or the base done() is still running.
    if (leaving_ || !isVisible())
        return;
    leaving_ = true;
    if (actions_.returnToEditor)
        actions_.returnToEditor(fromTop);
    // The base done() is called directly: this class's done() would lead straight back here.
    QDialog::done(QDialog::Rejected);
    leaving_ = false;
}

void PrintPreviewWindow::back()
{
    leave(false);
}

// The result is ignored; every way out ends as Rejected.
void PrintPreviewWindow::done(int)
{
    leave(false);
}

void PrintPreviewWindow::closeEvent(QCloseEvent* event)
{
    // Only the close box passes true, so the editor shows the score's top.
    leave(true);
    event->accept();
}

void PrintPreviewWindow::previousPage()
{
    const long page = previewPage();
    // At the first page nothing happens.
    if (page < 1)
        return;
    setPreviewPage(page - 1);
    drawingState().CurrentPage = page - 1;
    run(actions_.showPage);
}

void PrintPreviewWindow::nextPage()
{
    // With no pages counted, last is 0; at the last page the page stays but showPage still runs.
    const long last = std::max(0L, printState().PageCount - 1);
    setPreviewPage(std::min(previewPage() + 1, last));
    run(actions_.showPage);
}

void PrintPreviewWindow::print()
{
    run(actions_.print);
}

void PrintPreviewWindow::openLayoutCentre()
{
    run(actions_.layoutCentre);
}

void PrintPreviewWindow::exportPicture()
{
    // The exported file is named with the page shown.
    ExportPagePicture(picture(), previewPage());
}

void PrintPreviewWindow::copyPicture()
{
    CopyPictureToClipboard(picture());
}

void PrintPreviewWindow::printPicture()
{
    if (actions_.universalPrint)
        actions_.universalPrint(picture());
}

}  // namespace sonorel
