/*
 * Implements the score canvas widget. It owns an off-screen ImageCanvas that the redraw paints,
 * sizes itself to match it, and composes it over the background colour and picture on each paint.
 * Mouse, wheel and drop events are converted to twips and passed to the std::function hooks the
 * main window sets; a hook that is not set is skipped.
 */
#include "app/score_canvas.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "render/canvas.h"
#include "render/image_canvas.h"

namespace sonorel {

QColor ColourFromBgr(std::int32_t bgr)
{
    // Red comes from the low byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

ScoreCanvas::ScoreCanvas(QWidget* parent)
    : QWidget(parent), drawing_(std::make_unique<ImageCanvas>(800, 700, 1))
{
    setObjectName("Pic0");
    setMouseTracking(true);
    setAcceptDrops(true);
    setFixedSize(800, 700);
}

ScoreCanvas::~ScoreCanvas() = default;

void ScoreCanvas::setSizeTwips(long width, long height)
{
    // Rounds to whole pixels and keeps at least 1 by 1; at 15 twips a pixel, 12000 by 10500 twips
    // gives 800 by 700. An unchanged size returns early, so the picture is neither resized nor
    // repainted.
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
    // The glyph is drawn while the multiply mode is still set, so it is multiplied with what lies
    // under it as well.
    if (previewShown_ && !previewGlyph_.isNull())
        p.drawImage(previewRect().topLeft(), previewGlyph_);
}

QRect ScoreCanvas::previewRect() const
{
    // Uses the glyph's size in device-independent pixels and halves it to centre the glyph: a 20
    // by 30 glyph at (100, 200) starts at (90, 185).
    const QSize size = previewGlyph_.isNull() ? QSize(0, 0) : previewGlyph_.deviceIndependentSize().toSize();
    return QRect(previewCentre_ - QPoint(size.width() / 2, size.height() / 2), size);
}

namespace {

// The 40 x 140-pixel rectangle the preview may cover around its centre.
QRect previewArea(QPoint centre, const QRect& glyph)
{
    // Centre (100, 200) gives the rectangle from (80, 130), 40 wide and 140 high, widened to cover
    // the glyph wherever it reaches further.
    return QRect(centre - QPoint(20, 70), QSize(40, 140)).united(glyph);
}

}  // namespace

void ScoreCanvas::showPreview(const QImage& glyph, QPoint centre)
{
    // The old area is marked before the glyph and centre change, since previewRect depends on
    // both.
    if (previewShown_)
        update(previewArea(previewCentre_, previewRect()));
    previewGlyph_ = glyph;
    previewCentre_ = centre;
    previewShown_ = true;
    update(previewArea(previewCentre_, previewRect()));
}

void ScoreCanvas::hidePreview()
{
    if (!previewShown_)
        return;
    // The repaint runs later, after the flag is cleared, so the area is drawn without the glyph.
    update(previewArea(previewCentre_, previewRect()));
    previewShown_ = false;
}

namespace {

constexpr const char* ElementMime = "application/x-sonorel-element";

double twips(double pixels) { return pixels * ScreenTwipsPerPixel; }

}  // namespace

void ScoreCanvas::startElementDrag(const QImage& glyph, double, double)
{
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(ElementMime, QByteArray("1"));
    drag->setMimeData(data);
    if (!glyph.isNull())
        drag->setPixmap(QPixmap::fromImage(glyph));
    drag->exec(Qt::MoveAction);
}

void ScoreCanvas::mousePressEvent(QMouseEvent* event)
{
    if (mousePressed)
        mousePressed(event->button(), event->modifiers(), twips(event->position().x()), twips(event->position().y()));
    QWidget::mousePressEvent(event);
}

void ScoreCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the double-click handling runs for the second press, never the press.
    if (event->button() == Qt::LeftButton) {
        if (doubleClicked)
            doubleClicked();
        event->accept();
        return;
    }
    mousePressEvent(event);
}

void ScoreCanvas::leaveEvent(QEvent* event)
{
    hidePreview();
    QWidget::leaveEvent(event);
}

void ScoreCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Only element drags started on this canvas are accepted; any other drag is refused and never
    // reaches dropEvent.
    if (event->source() == this && event->mimeData()->hasFormat(ElementMime))
        event->acceptProposedAction();
}

void ScoreCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && event->mimeData()->hasFormat(ElementMime))
        event->acceptProposedAction();
}

void ScoreCanvas::dropEvent(QDropEvent* event)
{
    if (event->source() != this || !event->mimeData()->hasFormat(ElementMime))
        return;
    event->acceptProposedAction();
    if (dropped)
        dropped(twips(event->position().x()), twips(event->position().y()));
}

void ScoreCanvas::wheelEvent(QWheelEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && zoomRequested) {
        // A positive vertical delta zooms in; any other, including 0, zooms out. Without Ctrl or a
        // zoomRequested hook, QWidget passes the wheel on to the scroll area.
        zoomRequested(event->angleDelta().y() > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

void ScoreCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (mouseMoved)
        mouseMoved(static_cast<int>(event->buttons() & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)),
                   event->modifiers(), event->position().x() * ScreenTwipsPerPixel,
                   event->position().y() * ScreenTwipsPerPixel);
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
