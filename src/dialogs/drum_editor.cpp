#include "dialogs/drum_editor.h"

#include <QLabel>
#include <QPainter>
#include <QSlider>

#include "edit/settings_session.h"
#include "model/layout_metrics.h"

namespace sonorel {
namespace {

constexpr double twipsPerPixel = 15;
constexpr int widthTwips = 1665, heightTwips = 2035;
// The editor keeps its proportions at every zoom of the score: it uses the
// grid steps of zoom 1.
constexpr double rowStep = 60, columnStep = 240;

int px(double twips)
{
    return static_cast<int>(twips / twipsPerPixel + 0.5);
}

}  // namespace

DrumEditor::DrumEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFixedSize(sizeHint());

    slider_ = new QSlider(Qt::Vertical, this);
    slider_->setObjectName(QStringLiteral("VScroll7"));
    slider_->setRange(SettingsRange::drumRow.low, SettingsRange::drumRow.high);
    slider_->setInvertedAppearance(true);  // row 12 at the top
    slider_->setInvertedControls(true);
    slider_->setPageStep(1);
    slider_->setValue(23);
    slider_->setGeometry(width() - 22, 2, 20, height() - 4);

    arrow_ = new QLabel(QStringLiteral("->"), this);
    arrow_->setObjectName(QStringLiteral("Label17"));
    arrow_->adjustSize();
    placeArrow(23);
}

QSize DrumEditor::sizeHint() const
{
    return {px(widthTwips), px(heightTwips)};
}

void DrumEditor::placeArrow(int row)
{
    // The arrow's middle on the row's line position.
    const double y = (row - 7) * rowStep / twipsPerPixel;
    arrow_->move(4, static_cast<int>(y) - arrow_->height() / 2);
}

void DrumEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    // Short lines at the line positions of rows 7, 9, .., 39.
    for (int i = 0; i <= 16; ++i) {
        const int y = px(2 * i * rowStep);
        painter.drawLine(px(500), y, px(columnStep + 515), y);
    }
    // The five staff lines, rows 19..27.
    for (int j = -2; j <= 2; ++j) {
        const int y = px((16 + 2 * j) * rowStep);
        painter.drawLine(px(500), y, px(900), y);
    }
}

}  // namespace sonorel
