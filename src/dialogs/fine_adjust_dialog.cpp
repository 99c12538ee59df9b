/*
 * Edits one of four playback settings with a single scroll bar. load reads articulationPage to
 * pick the page and sets the title and the bar's range from it. A stored value that lies outside
 * that range is brought inside before it is shown. sliderChanged then writes each move straight
 * into the settings array. Pages 1 and 2 store a factor in tenths. Pages 3 and 4 store a count of
 * eighths together with its fraction, so the two fields stay in step.
 */
#include "dialogs/fine_adjust_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialogs/window_text_apply.h"
#include "model/settings.h"
#include "uitext/settings_texts.h"

namespace sonorel {
namespace {

// Rounds to one decimal for the label: 1.25 becomes 12.5, std::round takes that away from zero to
// 13, and the label shows "1.3". The 'g' format drops trailing zeros, so 2.0 shows as "2".
QString tenths(float factor)
{
    return QString::number(std::round(factor * 10.0f) / 10.0, 'g', 3);
}

}  // namespace

FineAdjustDialog::FineAdjustDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("form6"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(Command1);
    auto* row = new QHBoxLayout;
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setRange(10, 20);
    HScroll1->setPageStep(5);
    HScroll1->setMinimumWidth(200);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(QFontMetrics(Label1->font()).horizontalAdvance(QStringLiteral("8/88")));
    row->addWidget(HScroll1, 1);
    row->addWidget(Label1);
    layout->addLayout(row);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) { sliderChanged(v); });
    ApplyWindowTexts(this, SetTextsAccentAdjust());
}

void FineAdjustDialog::load()
{
    ApplyWindowTexts(this, SetTextsAccentAdjust());
    SettingsArray& s = settings();
    page_ = static_cast<int>(s.whole(S::articulationPage));
    // Without the blocker, setRange and setValue would call sliderChanged and write the settings
    // before the stored value has been checked.
    const QSignalBlocker block(HScroll1);
    switch (page_) {
    case 1:
    case 2: {
        const int index = page_ == 1 ? S::accentFactor : S::fermataFactor;
        Command1->setText(page_ == 1 ? QStringLiteral("重音记号调整") : QStringLiteral("延长记号调整"));
        HScroll1->setRange(10, 20);
        HScroll1->setSingleStep(1);
        const float raw = std::isfinite(s[index]) ? s[index] : 1.0f;
        // A stored 1.27 gives 12.7, which rounds to 13 and is shown. A stored 2.6 gives 26, which
        // is clamped to 20; because 20 differs from 26, the setting is rewritten to 2.0.
        const int value = static_cast<int>(std::clamp<long long>(roundEven(raw * 10.0), 10, 20));
        HScroll1->setValue(value);
        if (value != roundEven(raw * 10.0))
            s[index] = value / 10.0f;  // what is shown is in force
        Label1->setText(tenths(s[index]));
        break;
    }
    case 3:
    case 4: {
        const int index = page_ == 3 ? S::staccatoLength : S::normalNoteLength;
        const int fraction = page_ == 3 ? S::staccatoFraction : S::normalNoteFraction;
        Command1->setText(page_ == 3 ? QStringLiteral("断音记号调整") : QStringLiteral("普通音符演奏时间"));
        HScroll1->setRange(1, 8);
        HScroll1->setSingleStep(1);
        const float raw = std::isfinite(s[index]) ? s[index] : 8.0f;
        // A stored 3.4 rounds to 3 and a stored 0 is clamped to 1. In both cases the value differs
        // from the raw one, so the length and its fraction (3/8 = 0.375, 1/8 = 0.125) are
        // rewritten.
        const int value = static_cast<int>(std::clamp<long long>(roundEven(raw), 1, 8));
        HScroll1->setValue(value);
        if (value != raw) {
            s[index] = static_cast<float>(value);
            s[fraction] = value / 8.0f;
        }
        Label1->setText(QStringLiteral("%1/8").arg(value));
        break;
    }
    // Any other page keeps the constructor's bar and an empty title. sliderChanged also ignores
    // such a page, so moves change nothing.
    default:
        break;
    }
    // The fixed-size layout follows the new title, and only then is the dialog centred.
    adjustSize();
    CentreOnScreen(this);
}

void FineAdjustDialog::sliderChanged(int v)
{
    SettingsArray& s = settings();
    switch (page_) {
    case 1:
    case 2: {
        const int index = page_ == 1 ? S::accentFactor : S::fermataFactor;
        // A slider value of 15 stores 1.5.
        s[index] = v / 10.0f;
        Label1->setText(tenths(s[index]));
        break;
    }
    case 3:
    case 4:
        // The fraction and the count of eighths are written together, so 6 stores 0.75 and 6, and
        // readers of either field agree.
        s[page_ == 3 ? S::staccatoFraction : S::normalNoteFraction] = v / 8.0f;
        s[page_ == 3 ? S::staccatoLength : S::normalNoteLength] = static_cast<float>(v);
        Label1->setText(QStringLiteral("%1/8").arg(v));
        break;
    default:
        break;
    }
}

void ShowFineAdjustDialog(int page, QWidget* parent)
{
    // This must come before load, which takes its page from the settings array.
    settings()[S::articulationPage] = static_cast<float>(page);
    // A fresh dialog is built for each opening, and exec blocks until it closes.
    FineAdjustDialog dialog(parent);
    dialog.load();
    dialog.exec();
}

}  // namespace sonorel
