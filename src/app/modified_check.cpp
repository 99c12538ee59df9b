#include "app/modified_check.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <algorithm>

#include "model/modified_mark.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

}  // namespace

ModifiedCheck::ModifiedCheck(QObject* parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { run(); });
    viewHooks().checkModified = [this] { request(); };
    qApp->installEventFilter(this);
}

ModifiedCheck::~ModifiedCheck()
{
    viewHooks().checkModified = nullptr;
}

void ModifiedCheck::request()
{
    // A large score takes a while to compare: typing goes on between
    // comparisons, which then take at most a fifth of the time.
    if (!timer_.isActive())
        timer_.start(static_cast<int>(std::min<qint64>(4 * lastCostMs_, 2000)));
}

bool ModifiedCheck::eventFilter(QObject* watched, QEvent* event)
{
    const int loop = QThread::currentThread()->loopLevel();
    if (isUserInput(event->type())) {
        request();
    } else if (loop < checkedInLoop_) {
        // Back below a loop the last comparison ran in: compare again.
        checkedInLoop_ = loop;
        request();
    }
    return QObject::eventFilter(watched, event);
}

void ModifiedCheck::run()
{
    checkedInLoop_ = QThread::currentThread()->loopLevel();
    QElapsedTimer cost;
    cost.start();
    RefreshDocumentModified();
    lastCostMs_ = cost.elapsed();
}

}  // namespace sonorel
