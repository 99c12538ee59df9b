#pragma once
// "曲线调整": the curve-shape dialog a slur's second click on a staff line
// opens over its two ends. The slur is drawn as a cubic curve over its
// chord; the green handles (P1, P2) are dragged with the left button, the
// right button flips the curve above / below, the menu puts it above or
// below, and "关闭窗口" (or a double-click) hands the shape back. The object
// lives for the whole run; its numbers are curveShape() (marks/curve_shape.h).

#include <QDialog>
#include <QPoint>

#include "model/curve_input_hooks.h"

class QAction;
class QMenuBar;

namespace sonorel {

class CurveShapeArea;

class CurveShapeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CurveShapeDialog(QWidget* parent = nullptr);

    // Sets the dialog up for the chord (canvas pixels) with zero shape
    // arguments and side 0, and places it over the canvas whose top-left
    // corner is at canvasOrigin on the screen.
    void 进入时初始化各点(const CurveChord& chord, QPoint canvasOrigin);

    // "关闭窗口": the shape numbers from the points, then the window closes.
    void closeWithShape();
    // "曲线向上" (-2) and "曲线向下" (2): the shape started afresh on that side.
    void startOnSide(long side);

    QMenuBar* menu = nullptr;
    QAction* gbck = nullptr;  // "关闭窗口"
    QAction* qxxs = nullptr;  // "曲线向上"
    QAction* qxxx = nullptr;  // "曲线向下"
    CurveShapeArea* Out = nullptr;

    // Size and position from the geometry (after each set-up).
    void applyGeometry();

private:
    QPoint canvasOrigin_;
};

// The one dialog (made on first use; it goes with the window it was last
// shown over, and the next use makes it anew).
CurveShapeDialog& curveShapeDialog();
// Sets up the dialog for the chord and shows it modally over owner (the
// editor), which keeps it above it.
void ShowCurveShapeDialog(const CurveChord& chord, QPoint canvasOrigin, QWidget* owner = nullptr);

// The drawing area: white, the curve, the four handles and the guide lines.
class CurveShapeArea : public QWidget {
public:
    explicit CurveShapeArea(CurveShapeDialog* dialog);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    CurveShapeDialog* dialog_;
};

}  // namespace sonorel
