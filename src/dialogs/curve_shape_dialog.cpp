/*
 * Hosts the slur-shape editor: a dialog with a three-item menu and a white drawing area whose
 * numbers all live in curveShape(). Setting up for a chord, a side change from the menu and a
 * right-button flip each change that shared geometry first. applyGeometry then sizes and places
 * the window from it, and the area repaints. Presses, moves and releases in the area reach
 * curveShape() as whole pixels, and the area repaints only when curveShape() reports a change.
 * Closing through closeWithShape hands the shape back with 返回给主程序 before accepting.
 */
#include "dialogs/curve_shape_dialog.h"

#include <QAction>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

#include "marks/curve_shape.h"
#include "platform/dialog_owner.h"

namespace sonorel {
namespace {

// The drawing area starts 60 twips left of the client area.
constexpr int AreaShiftPixels = -4;
const QColor CurveColour(0x80, 0x80, 0x80);
const QColor EndHandleColour(0xFF, 0x00, 0x00);      // light red: P0, P3
const QColor ControlHandleColour(0x00, 0xFF, 0x00);  // light green: P1, P2

// Rounds under the current rounding mode, which by default sends halves to even: 2.5 gives 2 and
// 3.5 gives 4.
long pixel(double v)
{
    return static_cast<long>(std::nearbyint(v));
}

QPointF toQt(const CurvePoint& p)
{
    return QPointF(static_cast<double>(p.x), static_cast<double>(p.y));
}

}  // namespace

CurveShapeDialog::CurveShapeDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("贝赛尔");
    setWindowTitle(QStringLiteral("曲线调整"));
    menu = new QMenuBar(this);
    gbck = menu->addAction(QStringLiteral("关闭窗口"));
    qxxs = menu->addAction(QStringLiteral("曲线向上"));
    qxxx = menu->addAction(QStringLiteral("曲线向下"));
    connect(gbck, &QAction::triggered, this, [this] { closeWithShape(); });
    // The side codes passed to 重新初始化: -2 puts the curve above the chord and 2 puts it below.
    connect(qxxs, &QAction::triggered, this, [this] { startOnSide(-2); });
    connect(qxxx, &QAction::triggered, this, [this] { startOnSide(2); });
    Out = new CurveShapeArea(this);
    // Partly transparent where the window system can show it.
    setWindowOpacity(200.0 / 255.0);
}

void CurveShapeDialog::applyGeometry()
{
    const 贝赛尔几何& g = curveShape();
    // Twips to pixels at 15 twips per pixel, so a width of 3000 twips gives 200 pixels; the cast
    // drops any fraction.
    const int width = static_cast<int>(g.widthTwips / 15);
    const int height = static_cast<int>(g.heightTwips / 15);
    const int menuHeight = menu->sizeHint().height();
    menu->setGeometry(0, 0, width, menuHeight);
    Out->setGeometry(AreaShiftPixels, menuHeight, width, height);
    // The drawing area's origin over the canvas point (x1 - mx, y1 - my);
    // the client area is placed, whatever frame the window system adds.
    const QPoint areaOrigin = canvasOrigin_ + QPoint(static_cast<int>(g.leftPixels), static_cast<int>(g.topPixels));
    // Subtracting the area's offset inside the dialog (x -4, y the menu height) places the area,
    // not the dialog's corner, on areaOrigin. With a 20-pixel menu, the dialog goes 4 pixels right
    // of areaOrigin and 20 above it.
    setGeometry(QRect(areaOrigin - Out->pos(), QSize(width, height)));
}

void CurveShapeDialog::进入时初始化各点(const CurveChord& chord, QPoint canvasOrigin)
{
    canvasOrigin_ = canvasOrigin;
    // The four shape arguments go in as zero and the side as 0; their values are not read
    // afterwards.
    float a1 = 0, a2 = 0, r1 = 0, r2 = 0;
    curveShape().进入时初始化各点(chord.meanRow, chord.x1, chord.y1, chord.x2, chord.y2, a1, a2, r1, r2, 0);
    applyGeometry();
    Out->update();
}

void CurveShapeDialog::closeWithShape()
{
    curveShape().返回给主程序();
    accept();
}

void CurveShapeDialog::startOnSide(long side)
{
    curveShape().重新初始化(side);
    applyGeometry();
    Out->update();
}

CurveShapeDialog& curveShapeDialog()
{
    // QPointer becomes null once the dialog is deleted, so the next call builds a new dialog
    // instead of returning a dangling reference.
    static QPointer<CurveShapeDialog> dialog;
    if (!dialog)
        dialog = new CurveShapeDialog();
    return *dialog;
}

void ShowCurveShapeDialog(const CurveChord& chord, QPoint canvasOrigin, QWidget* owner)
{
    CurveShapeDialog& d = curveShapeDialog();
    KeepOver(d, owner);
    d.进入时初始化各点(chord, canvasOrigin);
    // exec blocks until the dialog closes. Only the menu item and a double-click go through
    // closeWithShape; closing the window any other way rejects without handing the shape back.
    d.exec();
}

CurveShapeArea::CurveShapeArea(CurveShapeDialog* dialog) : QWidget(dialog), dialog_(dialog)
{
    setObjectName("Out");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setMouseTracking(false);
}

void CurveShapeArea::paintEvent(QPaintEvent*)
{
    const 贝赛尔几何& g = curveShape();
    const auto& pts = g.curvePoints;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The path runs from P0 to P3 with P1 and P2 as control points, so the curve passes through
    // the end handles only.
    QPainterPath path(toQt(pts[0]));
    path.cubicTo(toQt(pts[1]), toQt(pts[2]), toQt(pts[3]));
    painter.setPen(QPen(CurveColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(QPen(ControlHandleColour, 1, Qt::DotLine));
    painter.drawLine(toQt(pts[1]), toQt(pts[0]));
    painter.drawLine(toQt(pts[2]), toQt(pts[3]));
    // End handles are drawn first and control handles last, so a green handle lies on top where
    // they overlap. Each handle is a 6-pixel square centred on its point.
    for (int i : {0, 3, 1, 2}) {
        const QColor colour = (i == 0 || i == 3) ? EndHandleColour : ControlHandleColour;
        const CurvePoint& p = pts[static_cast<std::size_t>(i)];
        painter.setPen(colour);
        painter.setBrush(colour);
        painter.drawRect(QRectF(static_cast<double>(p.x - 3), static_cast<double>(p.y - 3), 6, 6));
    }
}

void CurveShapeArea::mousePressEvent(QMouseEvent* e)
{
    // A right press only repaints. The flip waits for the release, and the press never reaches
    // curveShape().
    if (e->button() == Qt::RightButton) {
        update();
        return;
    }
    curveShape().pressAt(pixel(e->position().x()), pixel(e->position().y()));
}

void CurveShapeArea::mouseMoveEvent(QMouseEvent* e)
{
    // Mouse tracking is off, so moves arrive only while a button is held.
    if (curveShape().moveTo(pixel(e->position().x()), pixel(e->position().y())))
        update();
}

void CurveShapeArea::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        // toggleSide changes the geometry, so the window is sized and placed again before the
        // repaint.
        curveShape().toggleSide();
        dialog_->applyGeometry();
        update();
        return;
    }
    if (curveShape().releaseAt(pixel(e->position().x()), pixel(e->position().y())))
        update();
}

void CurveShapeArea::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Only a double-click with a button other than the right one closes with the shape.
    if (e->button() == Qt::RightButton)
        return;
    dialog_->closeWithShape();
}

}  // namespace sonorel
