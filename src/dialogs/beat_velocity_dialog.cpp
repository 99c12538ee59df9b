/*
 * Edits the per-beat velocities of one accompaniment pattern, which are held in the settings
 * table. The constructor builds a title panel and four columns, each with a value label, a
 * vertical slider and a beat number, and it leaves every slider disabled. load() reads
 * patternType, sets the title, enables only the sliders that pattern uses and shows their stored
 * velocities. After that, each slider move writes straight back through sliderChanged().
 * ShowBeatVelocityDialog() stores the pattern type first and then builds, loads and runs the
 * dialog, so load() always sees the type the caller asked for.
 */
#include "dialogs/beat_velocity_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "dialogs/window_text_apply.h"
#include "model/settings.h"
#include "uitext/settings_texts.h"

namespace sonorel {
namespace {

// Only pattern types 1 to 4 have a title and sliders. Any other value leaves the dialog as it was
// built.
bool validPattern(long long t)
{
    return t >= 1 && t <= 4;
}

}  // namespace

// Each pattern type owns four consecutive slots after BeatVelocityTable. For example, type 3, beat
// 2 maps to BeatVelocityTable + 14. Neither argument is range-checked here.
int BeatVelocityIndex(int patternType, int beat)
{
    return S::BeatVelocityTable + 4 * patternType + beat;
}

BeatVelocityDialog::BeatVelocityDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0, 0x80, 0));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SSPanel1 = new QLabel(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    SSPanel1->setAlignment(Qt::AlignCenter);
    SSPanel1->setMargin(3);
    // The panel is sized for the widest title and each value label for "127", so the fixed-size
    // layout does not resize when the text changes.
    SSPanel1->setMinimumWidth(QFontMetrics(SSPanel1->font()).horizontalAdvance(QStringLiteral("4/4 拍 子")) + 16);
    layout->addWidget(SSPanel1);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        Label1[i] = new QLabel(QStringLiteral("127"), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setAlignment(Qt::AlignCenter);
        Label1[i]->setMinimumWidth(QFontMetrics(Label1[i]->font()).horizontalAdvance(QStringLiteral("127")) + 4);
        VScroll1[i] = new QSlider(Qt::Vertical, this);
        VScroll1[i]->setObjectName(QStringLiteral("VScroll1_%1").arg(i));
        VScroll1[i]->setRange(0, 127);
        VScroll1[i]->setInvertedAppearance(true);  // 0 at the top: the loudest
        // Keyboard and wheel steps follow the flipped appearance, so moving the slider up still
        // means louder.
        VScroll1[i]->setInvertedControls(true);
        VScroll1[i]->setPageStep(10);
        VScroll1[i]->setMinimumHeight(120);
        // Sliders stay disabled until load() enables the ones the current pattern uses.
        VScroll1[i]->setEnabled(false);
        auto* number = new QLabel(QString::number(i + 1), this);
        number->setObjectName(QStringLiteral("Label%1").arg(5 + i));
        number->setAlignment(Qt::AlignCenter);
        grid->addWidget(Label1[i], 0, i);
        grid->addWidget(VScroll1[i], 1, i, Qt::AlignHCenter);
        grid->addWidget(number, 2, i);
        // i is captured by value, so each slider reports its own beat.
        connect(VScroll1[i], &QSlider::valueChanged, this, [this, i](int v) { sliderChanged(i, v); });
    }
    layout->addLayout(grid);
    ApplyWindowTexts(this, SetTextsAccompanimentMetre());
}

void BeatVelocityDialog::load()
{
    ApplyWindowTexts(this, SetTextsAccompanimentMetre());
    SettingsArray& s = settings();
    const long long t = s.whole(S::patternType);
    static const char* const titles[] = {"单 拍 子", "2/4 拍 子", "3/4 拍 子", "4/4 拍 子"};
    if (validPattern(t)) {
        const int type = static_cast<int>(t);
        SSPanel1->setText(QString::fromUtf8(titles[type - 1]));
        s[S::patternType] = static_cast<float>(type);
        // The single beat is stored as one beat, and every other type is stored as four beats,
        // including 2/4 and 3/4.
        s[S::patternBeatCount] = type == 1 ? 1.0f : 4.0f;
        for (int i = 0; i < 4; ++i)
            VScroll1[i]->setEnabled(i < type);
        for (int i = 0; i < type; ++i) {
            const int index = BeatVelocityIndex(type, i);
            // A non-finite entry counts as 0, and the value is then rounded and clamped to 0..127.
            // For example, 131.6 rounds to 132 and is clamped to 127, and the slider is set to 127
            // - 127 = 0, the top position.
            const float raw = std::isfinite(s[index]) ? s[index] : 0.0f;
            const int velocity = static_cast<int>(std::clamp<long long>(roundEven(raw), 0, 127));
            s[index] = static_cast<float>(velocity);  // what is shown is in force
            // The blocker stops setValue() from calling sliderChanged() and writing back while the
            // dialog loads.
            const QSignalBlocker block(VScroll1[i]);
            VScroll1[i]->setValue(127 - velocity);
            Label1[i]->setNum(velocity);
        }
    }
    adjustSize();
    CentreOnScreen(this);
}

void BeatVelocityDialog::sliderChanged(int beat, int value)
{
    SettingsArray& s = settings();
    const long long t = s.whole(S::patternType);
    // A move on a slider beyond the pattern's beats, or made while the type is invalid, writes
    // nothing. For example, with type 2 a move on beat 2 is dropped.
    if (!validPattern(t) || beat >= t)
        return;
    // The slider position is flipped back to a velocity, so a position of 30 stores 97.
    s[BeatVelocityIndex(static_cast<int>(t), beat)] = static_cast<float>(127 - value);
    Label1[beat]->setNum(127 - value);
}

void ShowBeatVelocityDialog(int patternType, QWidget* parent)
{
    SettingsArray& s = settings();
    // The type is stored even when it is invalid. load() then leaves every slider disabled and the
    // title panel empty.
    s[S::patternType] = static_cast<float>(patternType);
    if (validPattern(patternType))
        s[S::patternBeatCount] = patternType == 1 ? 1.0f : 4.0f;
    BeatVelocityDialog dialog(parent);
    dialog.load();
    dialog.exec();
}

}  // namespace sonorel
