/*
 * Picks the window a dialog should belong to and reparents kept windows under it. DialogOwner
 * tries the active modal widget, then the active window, then scans the top-level widgets. That
 * scan returns the first shown main window, or else the first other shown window it met.
 */
#include "platform/dialog_owner.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

namespace sonorel {
namespace {

bool shownWindow(const QWidget* w)
{
    if (!w || !w->isWindow() || !w->isVisible())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
        return true;
    default:
        return false;  // menus, tool tips, splash screens and the like
    }
}

}  // namespace

QWidget* DialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget(); shownWindow(modal))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); shownWindow(active))
        return active;
    QWidget* standIn = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!shownWindow(w))
            continue;
        if (qobject_cast<QMainWindow*>(w))
            return w;
        if (!standIn)
            standIn = w;
    }
    return standIn;
}

void KeepOver(QWidget& window, QWidget* owner)
{
    // Passing the window's own flags keeps it a top-level window, since setParent without flags
    // resets them.
    if (owner && window.parentWidget() != owner)
        window.setParent(owner, window.windowFlags());
}

}  // namespace sonorel
