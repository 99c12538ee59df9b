#pragma once
// The score canvas Pic0: a picture of the page area that the drawing layer
// paints (an ImageCanvas, the drawing target of the screen), shown over the
// canvas background colour and picture. It sits in a scroll area, so a zoom
// larger than the window can be panned.

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

namespace sonorel {

class ImageCanvas;

class ScoreCanvas : public QWidget {
public:
    explicit ScoreCanvas(QWidget* parent = nullptr);
    ~ScoreCanvas() override;

    // The drawing target the redraw paints on.
    ImageCanvas& drawing() { return *drawing_; }
    // Sizes the picture in twips (15 twips a pixel).
    void setSizeTwips(long width, long height);
    // Clears the picture to white.
    void clearPicture();
    // The picture changed: show it again.
    void pictureChanged() { update(); }

    // Background colour (0x00BBGGRR, as the settings file keeps it) and picture.
    void setBackColour(std::int32_t bgr);
    void setBackgroundPicture(const QImage& picture);
    const QImage& backgroundPicture() const { return picture_; }

    // Ctrl + wheel zooms: +1 one step in, -1 out.
    std::function<void(int direction)> zoomRequested;
    // A mouse button was released over the canvas (x, y in twips).
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y)> mouseReleased;
    // A button was pressed (the second press of a double-click comes as
    // doubleClicked only), the pointer moved with the buttons held (1 left,
    // 2 right, 4 middle), an element dragged inside the canvas was dropped.
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y)> mousePressed;
    std::function<void(int buttons, Qt::KeyboardModifiers shift, double x, double y)> mouseMoved;
    std::function<void()> doubleClicked;
    std::function<void(double x, double y)> dropped;

    // Drags an element picked up at (x, y) twips, showing its glyph; only a
    // drop on this canvas ends it with dropped.
    void startElementDrag(const QImage& glyph, double x, double y);

    // The cursor preview over the picture: the glyph centred at (px, py)
    // pixels. Only the old and the new rectangle are repainted. It goes when
    // the pointer leaves the canvas.
    void showPreview(const QImage& glyph, QPoint centre);
    void hidePreview();
    bool previewShown() const { return previewShown_; }
    QRect previewRect() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::unique_ptr<ImageCanvas> drawing_;
    QColor back_ = Qt::white;
    QImage picture_;
    QImage previewGlyph_;
    QPoint previewCentre_;
    bool previewShown_ = false;
};

// A Windows RGB value (red in the low byte) as a colour.
QColor ColourFromBgr(std::int32_t bgr);

}  // namespace sonorel
