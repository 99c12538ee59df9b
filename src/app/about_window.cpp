/*
 * Builds a frameless, fixed-size cyan dialog from twip coordinates converted to pixels, with a box
 * outline over the whole client area and fixed-font labels. A press on the ground reaches
 * mousePressEvent and closes the dialog. The name and edition labels pass their presses to
 * eventFilter, which also closes it. The other labels keep their presses from propagating, so
 * pressing them does nothing.
 */
#include "app/about_window.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>

namespace sonorel {
namespace {

// Twips to pixels (15 twips a pixel).
int px(int twips)
{
    // Integer division truncates: 5640 twips gives 376 pixels, and anything under 15 twips gives
    // 0.
    return twips / 15;
}

// Creates a child label at a twip position, owned by the parent; adjustSize runs after the font is
// set, so the size fits the text in that font.
QLabel* label(QWidget* parent, const char* name, const QString& text, int xTwips, int yTwips,
              const QString& family, double points, bool bold)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    // The label paints no background of its own, so the cyan window ground shows through.
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->move(px(xTwips), px(yTwips));
    l->adjustSize();
    return l;
}

}  // namespace

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName("frmAbout");
    setWindowTitle("关于Sonorel");
    // 5640 by 5280 twips gives a fixed window of 376 by 352 pixels.
    setFixedSize(px(5640), px(5280));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 255, 255));  // cyan
    setPalette(pal);

    auto* frame = new QFrame(this);
    frame->setObjectName("Shape1");
    frame->setFrameShape(QFrame::Box);
    // rect() is read after setFixedSize, so the box outlines the whole fixed client area.
    frame->setGeometry(rect());
    // Presses fall through the frame to the dialog, so the frame never swallows the ground's
    // close.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);

    QLabel* name = label(this, "Label6", "Sonorel", 1110, 1020, "宋体", 42.75, true);
    QLabel* edition = label(this, "Label7", "简谱版 · Linux", 1620, 2040, "宋体", 21.75, false);
    QLabel* version = label(this, "Label14", "V5.68", 2160, 3000, "宋体", 26.25, false);
    // The title line, the credit lines and the version have no click action.
    for (QLabel* quiet : {version, label(this, "lblTitle", "  Sonorel", 60, 60, "宋体", 9, true),
                          label(this, "Label1", "简谱与五线谱的编辑、排版与演奏", 600, 300, "宋体", 12, false),
                          label(this, "Label2", "自由软件 · 欢迎使用", 1500, 4500, "楷体_GB2312", 12, false)})
        quiet->setAttribute(Qt::WA_NoMousePropagation);
    // Clicks on the name and the edition line close the window like the ground does.
    name->installEventFilter(this);
    edition->installEventFilter(this);
}

void AboutWindow::mousePressEvent(QMouseEvent* event)
{
    // Any button closes the window.
    event->accept();
    close();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only presses are consumed; returning true keeps the label from handling the press, and every
    // other event goes to the base filter.
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace sonorel
