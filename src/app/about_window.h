#pragma once
// The cover window: the product name and version on a cyan ground. It is the
// splash of start-up (shown without waiting) and the About window of the
// Help menu (modal). A click on the ground, the name or the edition line
// closes it; the title line, the version and the credit texts do not.

#include <QDialog>

namespace sonorel {

class AboutWindow : public QDialog {
public:
    explicit AboutWindow(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace sonorel
