#include "app/score_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "render/canvas.h"
#include "render/image_canvas.h"

namespace sonorel {

QColor ColourFromBgr(std::int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

ScoreCanvas::ScoreCanvas(QWidget* parent)
    : QWidget(parent), drawing_(std::make_unique<ImageCanvas>(800, 700, 1))
{
    setObjectName("Pic0");
    setMouseTracking(true);
    setFixedSize(800, 700);
}

ScoreCanvas::~ScoreCanvas() = default;

void ScoreCanvas::setSizeTwips(long width, long height)
{
    int w = std::max(1, static_cast<int>(std::lround(width / ScreenTwipsPerPixel)));
    int h = std::max(1, static_cast<int>(std::lround(height / ScreenTwipsPerPixel)));
    if (w == drawing_->width() && h == drawing_->height())
        return;
    drawing_->resize(w, h);
    setFixedSize(w, h);
    update();
}

void ScoreCanvas::clearPicture()
{
    drawing_->clear();
    update();
}

void ScoreCanvas::setBackColour(std::int32_t bgr)
{
    back_ = ColourFromBgr(bgr);
    update();
}

void ScoreCanvas::setBackgroundPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void ScoreCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), back_);
    if (!picture_.isNull())
        p.drawImage(QPoint(0, 0), picture_);
    // The drawing is black on white: multiplying keeps the background where
    // nothing is drawn.
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.drawImage(QPoint(0, 0), drawing_->image());
}

void ScoreCanvas::wheelEvent(QWheelEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && zoomRequested) {
        zoomRequested(event->angleDelta().y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void ScoreCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (pointerMoved)
        pointerMoved(event->position().x() * ScreenTwipsPerPixel, event->position().y() * ScreenTwipsPerPixel);
    QWidget::mouseMoveEvent(event);
}

void ScoreCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (mouseReleased)
        mouseReleased(event->button(), event->modifiers(), event->position().x() * ScreenTwipsPerPixel,
                      event->position().y() * ScreenTwipsPerPixel);
    QWidget::mouseReleaseEvent(event);
}

}  // namespace sonorel
