#pragma once
// Three small dialogs with one row per voice (16 rows; only the voices in
// use are enabled):
//  - "设置立体声": the stereo position (pan 0..127, 64 the centre) of each
//    voice, written on OK only;
//  - "设置音色标记": a short instrument-mark text per voice, in force as it
//    is typed;
//  - "分谱输出设定": which voices are shown; "生效" hides or shows every line
//    of each voice and redraws.

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace sonorel {

class StereoDialog : public QDialog {
    Q_OBJECT
public:
    explicit StereoDialog(QWidget* parent = nullptr);

    std::array<QScrollBar*, 16> HScroll1{};
    std::array<QLabel*, 32> Label1{};  // 0..15 voice names, 16..31 pan values
    QPushButton* Command1 = nullptr;   // OK
    QPushButton* Command2 = nullptr;   // Cancel

private:
    void sliderChanged(int voice, int value);
    void confirm();
};

class InstrumentMarksDialog : public QDialog {
    Q_OBJECT
public:
    explicit InstrumentMarksDialog(QWidget* parent = nullptr);

    std::array<QLineEdit*, 16> Text1{};
    std::array<QLabel*, 16> Label1{};
    QPushButton* Command1 = nullptr;  // OK

private:
    void confirm();
};

class PartOutputDialog : public QDialog {
    Q_OBJECT
public:
    explicit PartOutputDialog(QWidget* parent = nullptr);

    std::array<QCheckBox*, 16> Check1{};
    QPushButton* Command1 = nullptr;  // "生效"

    // Writes the hidden flags; false (and nothing written) when no voice is ticked.
    bool apply();
};

void ShowStereoDialog(QWidget* parent = nullptr);
void ShowInstrumentMarksDialog(QWidget* parent = nullptr);
void ShowPartOutputDialog(QWidget* parent = nullptr);

// The message when "生效" finds every voice unticked.
inline constexpr const char* MsgNoVoiceShown = "至少要显示一个声部。";

}  // namespace sonorel
