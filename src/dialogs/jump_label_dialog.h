#pragma once
// "设置跳转": the jump-label dialog of volta brackets. Four rows of nine
// digit buttons (0..8), one digit per row; "确 定" builds the label ("1.",
// "1.2.") the volta tool writes. Modeless: it stays open beside the score
// while the volta is placed. The label lives in model/curve_input_hooks.h.

#include <QDialog>
#include <array>

class QButtonGroup;
class QPushButton;

namespace sonorel {

class JumpLabelDialog : public QDialog {
    Q_OBJECT
public:
    explicit JumpLabelDialog(QWidget* parent = nullptr);
    // A new use: the rows start empty.
    void load();

    std::array<QPushButton*, 36> Command1{};  // digit buttons, row i / 9, digit i % 9
    QPushButton* Command2 = nullptr;         // "确 定"

private:
    std::array<QButtonGroup*, 4> rows_{};
};

// The one dialog (made on first use; it goes with the window it was last
// shown over, and the next use makes it anew).
JumpLabelDialog& jumpLabelDialog();
// Shows it over owner (the editor) without waiting, starting a new use. As
// owner's transient it stays above it while clicks go to the score.
void ShowJumpLabelDialog(QWidget* owner = nullptr);

}  // namespace sonorel
