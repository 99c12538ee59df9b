#include "platform/window_title.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QVariant>
#include <QWidget>

namespace sonorel {
namespace {

// The width a window's box layout was last given for its title.
constexpr const char* TitleStrutProperty = "titleStrutWidth";

}  // namespace

int WholeTitleWidth(const QWidget& window)
{
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // A title-bar button is about as wide as the bar is high: the text's
    // height and a margin. The icon and three buttons, and a margin at
    // either end of the title.
    const int button = metrics.height() + 8;
    return metrics.horizontalAdvance(window.windowTitle()) + 4 * button + 2 * metrics.height();
}

void KeepTitleWhole(QWidget& window)
{
    const int needed = WholeTitleWidth(window);
    if (window.minimumWidth() < needed)
        window.setMinimumWidth(needed);
    // A layout that sets the window's size itself (a fixed size, say)
    // overrides that minimum: a vertical box gets the width as a strut.
    auto* box = qobject_cast<QBoxLayout*>(window.layout());
    if (!box || box->sizeConstraint() == QLayout::SetDefaultConstraint ||
        box->sizeConstraint() == QLayout::SetNoConstraint)
        return;
    if (box->direction() != QBoxLayout::TopToBottom && box->direction() != QBoxLayout::BottomToTop)
        return;
    const QMargins margins = box->contentsMargins();
    const int strut = needed - margins.left() - margins.right();
    if (window.property(TitleStrutProperty).toInt() >= strut)
        return;
    box->addStrut(strut);
    window.setProperty(TitleStrutProperty, strut);
}

}  // namespace sonorel
