/*
 * Draws the keys at their keyTwips geometry, converted to pixels relative to the left of the first
 * black key. It keeps a lit and a pressed flag for each key and turns left-button presses into
 * `pressed` callbacks. mouseKey_ pairs each release with its press, and `keepPressed` lets a key
 * stay down after release.
 */
#include "instruments/keyboard_keys_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include "instruments/keyboard_keys.h"

namespace sonorel {
namespace {

constexpr int TwipsPerPixel = 15;
// The widget's origin on the window, in twips: the left of the first black key.
constexpr int OriginLeft = 720, OriginTop = 2130;

}  // namespace

KeyboardKeysWidget::KeyboardKeysWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setObjectName("SSRibbon2");
    const KeyTwips last = keyTwips(WhiteKeyCount - 1);
    // The width reaches the right edge of the last white key plus one pixel for the outline: (870
    // + 330 * 28 + 345 - 720) / 15 + 1 = 650 by 1545 / 15 + 1 = 104.
    setFixedSize((last.left + last.width - OriginLeft) / TwipsPerPixel + 1, last.height / TwipsPerPixel + 1);
}

QRect KeyboardKeysWidget::keyRect(int key) const
{
    KeyTwips t = keyTwips(key);
    // Integer division truncates; a key 345 twips wide becomes 23 pixels.
    return QRect((t.left - OriginLeft) / TwipsPerPixel, (t.top - OriginTop) / TwipsPerPixel, t.width / TwipsPerPixel,
                 t.height / TwipsPerPixel);
}

int KeyboardKeysWidget::keyAt(QPoint p) const
{
    // Black keys are tested first because they overlap the white keys and are drawn over them;
    // black key 29 spans 720..1065 twips, over the start of white key 0 at 870.
    for (int k = WhiteKeyCount; k < KeyboardKeyCount; ++k)
        if (keyRect(k).contains(p))
            return k;
    for (int k = 0; k < WhiteKeyCount; ++k)
        if (keyRect(k).contains(p))
            return k;
    return -1;
}

void KeyboardKeysWidget::setLit(int key, bool lit)
{
    if (key < 0 || key >= KeyboardKeyCount || lit_[key] == lit)
        return;
    lit_[key] = lit;
    // Only the key's rectangle, widened by one pixel for its edge lines, is repainted.
    update(keyRect(key).adjusted(-1, -1, 1, 1));
}

void KeyboardKeysWidget::setPressed(int key, bool down)
{
    if (key < 0 || key >= KeyboardKeyCount || down_[key] == down)
        return;
    down_[key] = down;
    update(keyRect(key).adjusted(-1, -1, 1, 1));
}

void KeyboardKeysWidget::raiseAll()
{
    lit_.fill(false);
    down_.fill(false);
    update();
}

void KeyboardKeysWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    auto drawKey = [&](int k) {
        QRect r = keyRect(k);
        bool black = isBlackKey(k);
        bool sunk = down_[k];
        QColor face = black ? QColor(0, 0, 0) : QColor(255, 255, 255);
        if (lit_[k])
            face = black ? QColor(70, 110, 200) : QColor(170, 200, 255);
        else if (sunk)
            face = black ? QColor(60, 60, 60) : QColor(215, 215, 215);
        p.fillRect(r, face);
        if (lit_[k]) {
            // Lit: flat, a plain outline.
            p.setPen(QColor(40, 40, 40));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            return;
        }
        // Raised or pressed: a two-tone edge.
        QColor light = black ? QColor(110, 110, 110) : QColor(255, 255, 255);
        QColor dark = QColor(80, 80, 80);
        p.setPen(sunk ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(sunk ? light : dark);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        if (!black) {
            p.setPen(QColor(128, 128, 128));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    };
    // White keys are painted before black keys so the black keys cover them.
    for (int k = 0; k < WhiteKeyCount; ++k)
        drawKey(k);
    for (int k = WhiteKeyCount; k < KeyboardKeyCount; ++k)
        drawKey(k);
}

void KeyboardKeysWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !isEnabled())
        return;
    int key = keyAt(e->position().toPoint());
    if (key < 0)
        return;
    // In assignment mode the key chosen before goes up again.
    if (keepPressed && keepPressed())
        down_.fill(false);
    mouseKey_ = key;
    setPressed(key, true);
    // A full repaint is needed because the fill above may have raised keys far from this one.
    update();
    if (pressed)
        pressed(key);
}

void KeyboardKeysWidget::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || mouseKey_ < 0)
        return;
    int key = mouseKey_;
    mouseKey_ = -1;
    // In assignment mode the key stays pressed after release, marking the key being assigned.
    if (!(keepPressed && keepPressed()))
        setPressed(key, false);
}

}  // namespace sonorel
