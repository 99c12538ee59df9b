/*
 * Builds three modal dialogs over the score's voices: a stereo pan per voice, an instrument-mark
 * text per voice, and which voices' lines show in part output. Each one lays out sixteen rows,
 * enables only those below settings().voices(), and works on the shared settings() and tables().
 * The stereo dialog edits a scratch pan area and copies it to the voices only on OK. Instrument
 * marks are written at each keystroke. Part output changes line visibility only when its button is
 * pressed.
 */
#include "dialogs/voice_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/window_text_apply.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/view_hooks.h"
#include "platform/message_box.h"
#include "platform/window_title.h"
#include "uitext/score_dialog_texts.h"

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

// For example member("Label1", 3) gives "Label1_3".
QString member(const char* base, int i)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i);
}

void fixedDialog(QDialog* d, const QString& name)
{
    d->setObjectName(name);
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setModal(true);
}

// Rounds the stored pan with roundEven and clamps it to the slider range 0..127; for example 130
// gives 127 and -3 gives 0.
int panOf(float stored)
{
    const long long v = roundEven(stored);
    return static_cast<int>(std::clamp<long long>(v, 0, 127));
}

}  // namespace

// ---- stereo -------------------------------------------------------------

StereoDialog::StereoDialog(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, u"Form3"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    const int voices = settings().voices();
    SettingsArray& s = settings();
    for (int v = 0; v < 16; ++v) {
        // Voices 0..7 fill columns 0 to 2 and voices 8..15 fill columns 3 to 5, eight rows each.
        const int col = v < 8 ? 0 : 3;
        const int row = v % 8;
        auto* name = new QLabel(this);
        name->setObjectName(member("Label1", v));
        auto* slider = new QScrollBar(Qt::Horizontal, this);
        slider->setObjectName(member("HScroll1", v));
        slider->setRange(0, 127);
        slider->setPageStep(10);
        slider->setMinimumWidth(140);
        auto* value = new QLabel(this);
        // The value labels are Label1_16 to Label1_31, after the sixteen name labels.
        value->setObjectName(member("Label1", 16 + v));
        value->setMinimumWidth(QFontMetrics(value->font()).horizontalAdvance(u"000"_s));
        grid->addWidget(name, row, col);
        grid->addWidget(slider, row, col + 1);
        grid->addWidget(value, row, col + 2);
        HScroll1[static_cast<std::size_t>(v)] = slider;
        Label1[static_cast<std::size_t>(v)] = name;
        Label1[static_cast<std::size_t>(16 + v)] = value;
        const bool used = v < voices;
        slider->setEnabled(used);
        value->setEnabled(used);
        // Every row starts at the centre; the voices in use then show their pan.
        const QSignalBlocker block(slider);
        slider->setValue(64);
        value->setText(u"64"_s);
        // The scratch pan of every row is reset to 64 as well, so unused voices hold the centre.
        s[S::panEdit + v] = 64;
        connect(slider, &QScrollBar::valueChanged, this, [this, v](int x) { sliderChanged(v, x); });
    }
    // Runs once all rows exist. setValue emits nothing when the pan already equals 64, so
    // sliderChanged is called directly to sync the label and the scratch value.
    for (int v = 0; v < voices; ++v) {
        HScroll1[static_cast<std::size_t>(v)]->setValue(panOf(s.voicePan(v)));
        sliderChanged(v, HScroll1[static_cast<std::size_t>(v)]->value());
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(this);
    Command1->setObjectName(u"Command1"_s);
    Command2 = new QPushButton(this);
    Command2->setObjectName(u"Command2"_s);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    connect(Command1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    ApplyWindowTexts(this, SetTextsStereo());
    adjustSize();
    CentreOnScreen(this);
}

// Updates the number label and the scratch pan entry; the voice's own pan stays untouched until
// OK.
void StereoDialog::sliderChanged(int voice, int value)
{
    Label1[static_cast<std::size_t>(16 + voice)]->setText(QString::number(value));
    settings()[S::panEdit + voice] = static_cast<float>(value);
}

// Copies the scratch pans to the voices in use. Cancel leaves the voice pans as they were, though
// the scratch area keeps the edited values.
void StereoDialog::confirm()
{
    SettingsArray& s = settings();
    for (int v = 0; v < s.voices(); ++v)
        s.voicePan(v) = s[S::panEdit + v];
    accept();
}

// ---- instrument marks ---------------------------------------------------

InstrumentMarksDialog::InstrumentMarksDialog(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, u"音色标记"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    const int voices = settings().voices();
    ScoreTables& t = tables();
    for (int v = 0; v < 16; ++v) {
        const int col = v < 8 ? 0 : 2;
        auto* name = new QLabel(this);
        name->setObjectName(member("Label1", v));
        auto* box = new QLineEdit(this);
        box->setObjectName(member("Text1", v));
        box->setMinimumWidth(120);
        grid->addWidget(name, v % 8, col);
        grid->addWidget(box, v % 8, col + 1);
        Text1[static_cast<std::size_t>(v)] = box;
        Label1[static_cast<std::size_t>(v)] = name;
        const bool used = v < voices;
        box->setEnabled(used);
        name->setEnabled(used);
        if (used)
            box->setText(QString::fromStdString(t.instrumentMarks[v]));
        // Each keystroke is in force at once.
        connect(box, &QLineEdit::textChanged, this, [v](const QString& text) {
            // The voice count is read again at each edit instead of being captured when the dialog
            // is built.
            if (v < settings().voices())
                tables().instrumentMarks[v] = text.toStdString();
        });
    }
    layout->addLayout(grid);
    Command1 = new QPushButton(this);
    Command1->setObjectName(u"Command1"_s);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, [this] { confirm(); });
    ApplyWindowTexts(this, SetTextsInstrumentMarks());
    adjustSize();
    CentreOnScreen(this);
}

// Writes every enabled box again, the same values the keystroke handler already stored.
void InstrumentMarksDialog::confirm()
{
    for (int v = 0; v < settings().voices(); ++v)
        tables().instrumentMarks[v] = Text1[static_cast<std::size_t>(v)]->text().toStdString();
    accept();
}

// ---- part output --------------------------------------------------------

PartOutputDialog::PartOutputDialog(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, u"分谱输出"_s);
    setWindowTitle(u"分谱输出设定"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const int voices = settings().voices();
    const ScoreTables& t = tables();
    for (int v = 0; v < 16; ++v) {
        auto* box = new QCheckBox(u"显示此行"_s, this);
        box->setObjectName(member("Check1", v));
        const bool used = v < voices;
        box->setEnabled(used);
        // The state of the voice's line in the first system.
        box->setChecked(used && t.lines[v].hidden != 1);
        layout->addWidget(box);
        Check1[static_cast<std::size_t>(v)] = box;
    }
    Command1 = new QPushButton(u"生效"_s, this);
    Command1->setObjectName(u"Command1"_s);
    layout->addWidget(Command1);
    // The dialog stays open after a press. With no box ticked, nothing changes and a message
    // appears.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (!apply())
            messageBox(MsgNoVoiceShown);
    });
    KeepTitleWhole(*this);
    adjustSize();
    CentreOnScreen(this);
}

bool PartOutputDialog::apply()
{
    SettingsArray& s = settings();
    const int voices = s.voices();
    bool any = false;
    for (int v = 0; v < voices; ++v)
        any = any || Check1[static_cast<std::size_t>(v)]->isChecked();
    if (!any)
        return false;
    ScoreTables& t = tables();
    const long long last = std::min<long long>(s.whole(S::lastLineIndex), static_cast<long long>(decltype(t.lines)::high));
    for (int v = 0; v < voices; ++v) {
        const int hidden = Check1[static_cast<std::size_t>(v)]->isChecked() ? 0 : 1;
        for (long long line = v; line <= last; line += voices)
            t.lines[line].hidden = hidden;
    }
    // Redraws only when at least one voice stays shown and the lines were rewritten.
    RequestRedraw();
    return true;
}

// ---- openers ------------------------------------------------------------

void ShowStereoDialog(QWidget* parent)
{
    StereoDialog dialog(parent);
    dialog.exec();
}

void ShowInstrumentMarksDialog(QWidget* parent)
{
    InstrumentMarksDialog dialog(parent);
    dialog.exec();
    // Redraws after the close, since the marks changed as they were typed.
    RequestRedraw();
}

void ShowPartOutputDialog(QWidget* parent)
{
    PartOutputDialog dialog(parent);
    dialog.exec();
}

}  // namespace sonorel
