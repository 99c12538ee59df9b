#pragma once
// The print preview window: one printed page at a time in its picture, with
// buttons to go back to the editor, print, page back and forth, open the
// layout centre, export the page as a GIF or BMP picture, copy it to the
// clipboard and print the picture as it is ("万能打印").
//
// The page is drawn into the window's page output by a preview run of the
// page printer; the window only shows the result and runs the commands of
// its buttons. The commands that belong to the main window come in as
// actions.
//
// It stands in for the hidden main window: every way out (返回, Escape,
// reject or done, the close box) gives the editor back, and its going never
// ends the program.

#include <QDialog>
#include <QImage>
#include <functional>

#include "render/page_outputs.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace sonorel {

struct PreviewWindowActions {
    // Builds the page previewPage in the window (the preview command).
    std::function<void()> showPage;
    // The main window's print command.
    std::function<void()> print;
    // The layout centre, modal.
    std::function<void()> layoutCentre;
    // Prints the page picture as it is.
    std::function<void(const QImage& picture)> universalPrint;
    // The window is going: the main window shows again; after the close box
    // (not the back button or Escape) it shows the score's top.
    std::function<void(bool fromTop)> returnToEditor;
};

class PrintPreviewWindow : public QDialog {
public:
    explicit PrintPreviewWindow(PreviewWindowActions actions, QWidget* parent = nullptr);

    // The page output preview runs draw into (the window's picture).
    PreviewPageOutput& output() { return output_; }
    // Shows the page drawn last.
    void showPicture();
    const QImage& picture() const { return output_.page(); }

    // Sizes the window to the screen's height and centres it; the picture
    // area takes the page.
    void placeOnScreen();

    // Shows the window. Every opening starts at the top of the first page,
    // as a window made anew does, however the last one was left; while the
    // window shows (paging, a refresh) the page it is at stays.
    void openAtFirstPage();

    // The button commands.
    void back();
    void previousPage();
    void nextPage();
    void print();
    void openLayoutCentre();
    void exportPicture();
    void copyPicture();
    void printPicture();

    QPushButton* button(const char* objectName) const;

    // Escape and reject() come here too: they do what 返回 does.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void leave(bool fromTop);
    QPushButton* addButton(const char* objectName, const QString& caption, void (PrintPreviewWindow::*command)());
    void run(const std::function<void()>& action);

    PreviewWindowActions actions_;
    PreviewPageOutput output_;
    QScrollArea* area_ = nullptr;
    QLabel* page_ = nullptr;
    bool leaving_ = false;
};

}  // namespace sonorel
