#pragma once
// The 51 keys of the electronic keyboard as one widget, drawn at their
// window geometry (keyboard_keys.h, 15 twips a pixel). A key is raised or
// pressed, and normal or lit (drawn flat). A mouse press on a key reports
// it once; keystrokes never reach this widget (it takes no focus).

#include <QWidget>
#include <array>
#include <functional>

namespace sonorel {

class KeyboardKeysWidget : public QWidget {
public:
    explicit KeyboardKeysWidget(QWidget* parent = nullptr);

    // Runs on a mouse press on a key.
    std::function<void(int key)> pressed;
    // True: a key stays pressed after the mouse is released (assignment mode).
    std::function<bool()> keepPressed;

    void setLit(int key, bool lit);
    bool isLit(int key) const { return lit_.at(key); }
    void setPressed(int key, bool down);
    bool isPressed(int key) const { return down_.at(key); }
    // Every key raised and normal.
    void raiseAll();
    // The key under a point of this widget, -1 for none.
    int keyAt(QPoint p) const;
    // A key's rectangle in this widget's pixels.
    QRect keyRect(int key) const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::array<bool, 51> lit_{};
    std::array<bool, 51> down_{};
    int mouseKey_ = -1;
};

}  // namespace sonorel
