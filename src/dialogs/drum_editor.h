#pragma once
// The drum-map editor of the settings dialog: a small staff with the line
// positions of rows 7..39, a row slider (rows 12..34) and the arrow "->"
// at the chosen row. Choosing a percussion sound stores it at that row.

#include <QWidget>

class QLabel;
class QSlider;

namespace sonorel {

class DrumEditor : public QWidget {
public:
    explicit DrumEditor(QWidget* parent = nullptr);

    QSlider* rowSlider() const { return slider_; }
    QLabel* arrow() const { return arrow_; }
    // Moves the arrow to staff row r.
    void placeArrow(int row);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSlider* slider_;
    QLabel* arrow_;
};

}  // namespace sonorel
