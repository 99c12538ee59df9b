#pragma once
// The layout centre window "页面设置": the controls of the layout centre's
// handling (dialogs/layout_centre.h) with its display switches, sliders,
// paper choice, font buttons, small-paper layouts, refresh and print. Made
// once; shown modally; its close box only hides it; it shows the controls
// as they were left until the handling changes them.

#include <QDialog>
#include <array>

#include "dialogs/layout_centre.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace sonorel {

class LayoutCentreWindow : public QDialog {
    Q_OBJECT
public:
    explicit LayoutCentreWindow(QWidget* parent = nullptr);

    // Shows what the handling holds, without running any handling.
    void syncFromModel();

    std::array<QCheckBox*, LayoutCentre::switchCount> Check1{};
    std::array<QScrollBar*, LayoutCentre::sliderCount> sliders{};
    std::array<QLabel*, LayoutCentre::sliderCount> valueLabels{};
    QComboBox* Combo1 = nullptr;
    QRadioButton* Option1_0 = nullptr;
    QRadioButton* Option1_1 = nullptr;
    std::array<QPushButton*, 3> Command10{};
    QPushButton* Command1 = nullptr;  // refresh
    QPushButton* Command2 = nullptr;  // print
    QPushButton* Command4 = nullptr;  // small-paper layout one
    QPushButton* Command5 = nullptr;  // small-paper layout two

    QScrollBar* slider(LayoutCentre::Slider s) const { return sliders[static_cast<std::size_t>(s)]; }

    // The font chooser; tests replace it. Nothing when cancelled.
    std::function<std::optional<LayoutCentre::FontPick>(int member)> chooseFont;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool syncing_ = false;
};

// The one window (made on first use).
LayoutCentreWindow& LayoutCentreWindowInstance(QWidget* parent = nullptr);
bool LayoutCentreWindowExists();
// Loads the handling on first use, then shows the window modally.
void ShowLayoutCentre(QWidget* parent = nullptr);
void HideLayoutCentre();
// Drops the window (at exit).
void UnloadLayoutCentre();

// Fills the reset's and the reader's hooks with the layout centre.
void InstallLayoutCentre();

}  // namespace sonorel
