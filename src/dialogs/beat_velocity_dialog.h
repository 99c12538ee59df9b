#pragma once
// "伴奏节拍设置": the beat velocities of one accompaniment pattern of the
// electronic keyboard (1 single beat, 2 = 2/4, 3 = 3/4, 4 = 4/4). Each beat
// has a slider whose top is the loudest (127); it writes the table as it
// moves.

#include <QDialog>
#include <array>

class QLabel;
class QSlider;

namespace sonorel {

class BeatVelocityDialog : public QDialog {
    Q_OBJECT
public:
    explicit BeatVelocityDialog(QWidget* parent = nullptr);
    // Texts, centring, and the sliders of the pattern patternType names.
    void load();

    QLabel* SSPanel1 = nullptr;
    std::array<QSlider*, 4> VScroll1{};
    std::array<QLabel*, 4> Label1{};

private:
    void sliderChanged(int beat, int value);
};

// The velocity of beat i (0..3) of pattern type t (1..4) in the settings.
int BeatVelocityIndex(int patternType, int beat);

// Sets patternType (and its beat count: 1 for the single beat, else 4) and
// shows the dialog modally. The keyboard window's pattern items call it.
void ShowBeatVelocityDialog(int patternType, QWidget* parent = nullptr);

}  // namespace sonorel
