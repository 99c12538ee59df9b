#pragma once
// "精心调节": fine adjustment of how playback renders articulation, one of
// four values on one slider, chosen by the menu item that opened it:
// 1 the accent factor, 2 the fermata factor (1.0..2.0 in tenths),
// 3 the staccato length, 4 the sounding length of ordinary notes (1/8..8/8).
// The slider writes the setting as it moves; there is no OK or Cancel.

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollBar;

namespace sonorel {

class FineAdjustDialog : public QDialog {
    Q_OBJECT
public:
    explicit FineAdjustDialog(QWidget* parent = nullptr);
    // Texts, centring and the page articulationPage names.
    void load();

    QPushButton* Command1 = nullptr;  // the page title
    QScrollBar* HScroll1 = nullptr;
    QLabel* Label1 = nullptr;

private:
    void sliderChanged(int value);
    int page_ = 0;
};

// Sets articulationPage to `page` (1..4) and shows the dialog modally.
void ShowFineAdjustDialog(int page, QWidget* parent = nullptr);

}  // namespace sonorel
