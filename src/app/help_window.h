#pragma once
// The program's own manual (系统帮助纵览, F1): the shipped HTML pages in a
// read-only viewer window of the program, so help needs no browser.

#include <QWidget>
#include <string>

class QTextBrowser;

namespace sonorel {

// The manual's first page in the program data folder.
std::string HelpManualPath();

class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows the page; false when it is not a readable file.
    bool showPage(const std::string& path);
    QTextBrowser* browser() const { return browser_; }

private:
    QTextBrowser* browser_;
};

// Shows the manual in the one help window (made on first use, owned by
// `parent`); shows MsgNoHelp when the manual is missing. Returns the window,
// or nullptr.
HelpWindow* ShowHelpManual(QWidget* parent);

}  // namespace sonorel
