/*
 * Sets a window's caption and the texts of its named children, and centres a window in its
 * screen's available area.
 */
#include "dialogs/window_text_apply.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include "platform/window_title.h"

namespace sonorel {

void ApplyWindowTexts(QWidget* window, const WindowTexts& texts)
{
    window->setWindowTitle(texts.caption);
    KeepTitleWhole(*window);
    for (const ControlText& c : texts.controls) {
        // A missing child gives null, which every cast rejects; the first matching widget kind
        // picks the setter.
        QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(c.control));
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(c.text);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(c.text);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(c.text);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(c.text);
    }
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Centres by the larger of size and size hint in each dimension, covering a window not yet
    // laid out.
    const QSize size = window->size().expandedTo(window->sizeHint());
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

}  // namespace sonorel
