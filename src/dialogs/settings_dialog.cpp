/*
 * The one settings window for the process, which edits voice instruments, playing styles,
 * grouping, volumes, beat accents, tempo, octave shift and metre for the sections of the score.
 * buildControls creates and wires the widgets once; the sliders and lists write straight into
 * settings() as they change. load resets the session, sets up the section chooser and fills the
 * controls, and positionChanged reloads them whenever the chooser moves. While controls are being
 * filled, sliders are set with their signals blocked and dialogFilling is raised, so nothing is
 * written back or previewed. The window is kept in process state behind a QPointer, and closing
 * hands the session to CloseSettingsSession, which decides whether it is deleted.
 */
#include "dialogs/settings_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "dialogs/drum_editor.h"
#include "dialogs/settings_dialog_hooks.h"
#include "dialogs/window_text_apply.h"
#include "edit/section_records.h"
#include "edit/voice_instruments.h"
#include "model/process_state.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/view_hooks.h"
#include "uitext/instrument_names.h"
#include "uitext/messages.h"
#include "uitext/settings_texts.h"

namespace sonorel {
namespace {

// Builds indexed object names; for example, indexed("SSOption1", 3) gives "SSOption1_3".
QString indexed(const char* base, int i)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i);
}

// A column heading written top to bottom, one character a line.
class VerticalLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The width is the widest single character plus 2, and the height is one font line per
    // character plus 2; three characters with a 16-pixel line give 50 pixels.
    QSize sizeHint() const override
    {
        const QFontMetrics m(font());
        int w = 0;
        for (const QChar c : text())
            w = std::max(w, m.horizontalAdvance(c));
        return {w + 2, m.height() * static_cast<int>(text().size()) + 2};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Draws each character centred in its own band one line high, starting at y 1, to match
    // sizeHint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFontMetrics m(font());
        int y = 1;
        for (const QChar c : text()) {
            p.drawText(QRect(0, y, width(), m.height()), Qt::AlignHCenter | Qt::AlignTop, QString(c));
            y += m.height();
        }
    }
};

// A 3D panel used as a heading or a value box.
QLabel* panel(const QString& name, QWidget* parent)
{
    // Panels are raised by default; the instrument-name panels are switched to sunken afterwards.
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAlignment(Qt::AlignCenter);
    l->setMargin(2);
    return l;
}

QLabel* label(const QString& name, QWidget* parent, const QString& text = {})
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QSlider* verticalSlider(const QString& name, SliderRange range, int pageStep, QWidget* parent)
{
    // Every vertical slider is at least 110 pixels tall and uses the page step it is given.
    auto* s = new QSlider(Qt::Vertical, parent);
    s->setObjectName(name);
    s->setRange(range.low, range.high);  // the largest value at the top
    s->setPageStep(pageStep);
    s->setMinimumHeight(110);
    return s;
}

// Sets a slider without emitting valueChanged, so filling the dialog never runs the write-back
// slots; the caller must set the matching value label itself.
void setSlider(QSlider* slider, int value)
{
    const QSignalBlocker block(slider);
    slider->setValue(value);
}

// Width that shows the longest instrument name whole.
int longestNameWidth(const QFontMetrics& m)
{
    int w = 0;
    for (const QString& s : MelodicInstrumentList())
        w = std::max(w, m.horizontalAdvance(s));
    for (const QString& s : PercussionInstrumentList())
        w = std::max(w, m.horizontalAdvance(s));
    return w;
}

// When this holder is destroyed it deletes the dialog only while an application object still
// exists. QPointer turns null once the dialog has been deleted elsewhere, for example after a
// close with WA_DeleteOnClose.
struct SettingsDialogHolder {
    QPointer<SettingsDialog> dialog;
    ~SettingsDialogHolder()
    {
        if (QApplication::instance())
            delete dialog.data();
    }
};

}  // namespace

SettingsDialogHooks& settingsDialogHooks()
{
    // There is one set of hooks for the whole process.
    return processState<SettingsDialogHooks>();
}

SettingsDialog::SettingsDialog(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("OpenDlg"));
    // Only a title bar with a close button: there is no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // It stands in for the hidden main window: its going never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    buildControls();
    ApplyWindowTexts(this, SetTextsSettings());
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::buildControls()
{
    auto* top = new QVBoxLayout(this);
    // SetFixedSize makes the window take its layout's size hint and keeps the user from resizing
    // it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    top->addWidget(panel(QStringLiteral("SSPanel4_3"), this));

    // Voices 1..8 on the left, 9..16 on the right in mirrored order, so the
    // percussion buttons of both columns face the lists in the middle.
    auto* voices = new QHBoxLayout;
    top->addLayout(voices);
    auto* group = new QButtonGroup(this);
    // Name panels are as wide as the widest instrument name in either list plus 12 pixels, so no
    // name is cut off.
    const int nameWidth = longestNameWidth(fontMetrics()) + 12;
    QGridLayout* columns[2] = {new QGridLayout, new QGridLayout};
    for (QGridLayout* g : columns) {
        g->setHorizontalSpacing(3);
        g->setVerticalSpacing(2);
    }
    // Column positions: grouping boxes 0..2 on both sides; then option,
    // style, name, kind on the left and kind, name, style, option on the right.
    const char* heads[2][3] = {{"Label18_0", "Label20_0", "Label16_0"}, {"Label18_1", "Label20_1", "Label16_1"}};
    // Vertical headings sit above the grouping columns: columns 0..2 on the left and 4..6 on the
    // right.
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 3; ++k) {
            auto* h = new VerticalLabel(this);
            h->setObjectName(QLatin1String(heads[side][k]));
            columns[side]->addWidget(h, 0, side == 0 ? k : 4 + k, Qt::AlignHCenter | Qt::AlignBottom);
        }
    // Voices 0..7 go to the left grid and 8..15 to the right, in row 1 + v % 8, so voices 0 and 8
    // share row 1.
    for (int v = 0; v < 16; ++v) {
        const int side = v < 8 ? 0 : 1;
        const int row = 1 + v % 8;
        QGridLayout* g = columns[side];

        SSOption1[v] = new QRadioButton(this);
        SSOption1[v]->setObjectName(indexed("SSOption1", v));
        // The group's ids equal the voice indices, and the group makes the 16 option buttons
        // exclusive.
        group->addButton(SSOption1[v], v);
        SSPanel1[v] = new QPushButton(this);
        SSPanel1[v]->setObjectName(indexed("SSPanel1", v));
        SSPanel2[v] = panel(indexed("SSPanel2", v), this);
        SSPanel2[v]->setFrameShadow(QFrame::Sunken);
        SSPanel2[v]->setMinimumWidth(nameWidth);
        SSPanel3[v] = new QPushButton(this);
        SSPanel3[v]->setObjectName(indexed("SSPanel3", v));
        Check2[v] = new QCheckBox(this);
        Check2[v]->setObjectName(indexed("Check2", v));
        Check1[v] = new QCheckBox(this);
        Check1[v]->setObjectName(indexed("Check1", v));
        Check3[v] = new QCheckBox(this);
        Check3[v]->setObjectName(indexed("Check3", v));

        // The grouping boxes take columns 0..2 on the left and 4..6 on the right, beyond the
        // option button in column 3.
        g->addWidget(Check2[v], row, side == 0 ? 0 : 4, Qt::AlignHCenter);
        g->addWidget(Check1[v], row, side == 0 ? 1 : 5, Qt::AlignHCenter);
        g->addWidget(Check3[v], row, side == 0 ? 2 : 6, Qt::AlignHCenter);
        // On the left, item k goes to column 3 + k (option, style, name, kind); on the right the
        // order is reversed into columns 0..3 (kind, name, style, option).
        QWidget* order[4] = {SSOption1[v], SSPanel3[v], SSPanel2[v], SSPanel1[v]};
        for (int k = 0; k < 4; ++k)
            g->addWidget(order[side == 0 ? k : 3 - k], row, side == 0 ? 3 + k : k);

        connect(SSOption1[v], &QRadioButton::clicked, this, [this, v] { selectVoice(v); });
        connect(SSPanel1[v], &QPushButton::clicked, this, [this, v] { SSPanel1_Click(v); });
        connect(SSPanel3[v], &QPushButton::clicked, this, [this, v] { toggleStyle(v); });
        // The box-to-value mapping (Check2 is 1, Check1 is 2, Check3 is 3) must match the one
        // 初始化OPENDLG uses when it shows the stored grouping.
        const std::pair<QCheckBox*, int> boxes[3] = {{Check2[v], 1}, {Check1[v], 2}, {Check3[v], 3}};
        for (const auto& entry : boxes) {
            QCheckBox* box = entry.first;
            const int value = entry.second;
            connect(box, &QCheckBox::clicked, this, [this, v, box, value](bool ticked) {
                // Ticking a box clears the voice's other two boxes with their signals blocked, so
                // at most one is ticked; unticking passes false with the same value.
                if (ticked)
                    for (QCheckBox* other : {Check1[v], Check2[v], Check3[v]})
                        if (other != box) {
                            const QSignalBlocker block(other);
                            other->setChecked(false);
                        }
                SetVoiceGrouping(v, value, ticked);
            });
        }
    }
    // The right column's option buttons sit at its outer edge.
    for (int v = 8; v < 16; ++v)
        SSOption1[v]->setLayoutDirection(Qt::RightToLeft);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    for (const QString& s : MelodicInstrumentList())
        List1->addItem(s);
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    for (const QString& s : PercussionInstrumentList())
        List2->addItem(s);
    // Only one list is live at a time; setMelodicMode switches between them.
    List2->setEnabled(false);
    for (QListWidget* list : {List1, List2}) {
        // The minimum width fits the widest item plus a vertical scroll bar and 8 pixels, so a
        // horizontal bar is never needed.
        list->setMinimumWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() + 8);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) { melodicChosen(row); });
    connect(List2, &QListWidget::currentRowChanged, this, [this](int row) { percussionChosen(row); });

    // The drum editor supplies its own row slider and arrow as VScroll7 and Label17. It stays
    // hidden until percussion mode, but keeps its space, so the layout does not jump when it
    // appears.
    Picture1 = new DrumEditor(this);
    VScroll7 = Picture1->rowSlider();
    Label17 = Picture1->arrow();
    QSizePolicy keep = Picture1->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    Picture1->setSizePolicy(keep);
    Picture1->hide();
    connect(VScroll7, &QSlider::valueChanged, this, [this](int row) { drumRowChanged(row); });

    auto* middle = new QVBoxLayout;
    middle->addWidget(List1, 1);
    auto* percussionRow = new QHBoxLayout;
    percussionRow->addWidget(List2, 1);
    percussionRow->addWidget(Picture1, 0, Qt::AlignTop);
    middle->addLayout(percussionRow, 1);

    voices->addLayout(columns[0]);
    voices->addLayout(middle, 1);
    voices->addLayout(columns[1]);

    // Below: volumes, beat accents, metre and tempo, the bar chooser.
    auto* lower = new QHBoxLayout;
    top->addLayout(lower);

    // Builds one bank of 16 columns (value, slider, number) and stores the widgets in the given
    // arrays. The labels use an 85% font, and each value label is wide enough for "120".
    auto sliderBank = [this](const char* heading, const char* sliderName, const char* valueName,
                             const char* numberName, std::array<QSlider*, 16>& sliders,
                             std::array<QLabel*, 16>& values, std::array<QLabel*, 16>& numbers,
                             SliderRange range) {
        auto* box = new QVBoxLayout;
        box->addWidget(panel(QLatin1String(heading), this));
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(3);
        grid->setVerticalSpacing(1);
        QFont small = font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        for (int i = 0; i < 16; ++i) {
            values[i] = label(indexed(valueName, i), this, QStringLiteral("120"));
            values[i]->setFont(small);
            values[i]->setMinimumWidth(QFontMetrics(small).horizontalAdvance(QStringLiteral("120")) + 2);
            sliders[i] = verticalSlider(indexed(sliderName, i), range, 10, this);
            numbers[i] = label(indexed(numberName, i), this, QString::number(i + 1));
            numbers[i]->setFont(small);
            grid->addWidget(values[i], 0, i);
            grid->addWidget(sliders[i], 1, i, Qt::AlignHCenter);
            grid->addWidget(numbers[i], 2, i);
        }
        box->addLayout(grid);
        return box;
    };

    auto* volumeBox = sliderBank("SSPanel4_1", "VScroll8", "Label15", "Label13", VScroll8, Label15, Label13,
                                 SettingsRange::volume);
    // Label2 goes between the volume heading (index 0) and the slider grid.
    volumeBox->insertWidget(1, label(QStringLiteral("Label2"), this));
    lower->addLayout(volumeBox);
    // Each volume slider writes voiceVolume(v) and its label on every move; loading goes through
    // setSlider, which does not reach this slot.
    for (int v = 0; v < 16; ++v)
        connect(VScroll8[v], &QSlider::valueChanged, this, [this, v](int value) {
            settings().voiceVolume(v) = static_cast<float>(value);
            Label15[v]->setNum(value);
        });

    auto* beatBox = sliderBank("SSPanel4_0", "VScroll1", "Label6", "Label12", VScroll1, Label6, Label12,
                               SettingsRange::beatVelocity);
    lower->addLayout(beatBox);
    for (int b = 0; b < 16; ++b)
        connect(VScroll1[b], &QSlider::valueChanged, this, [this, b](int value) {
            settings().scoreBeatVelocity(b) = static_cast<float>(value);
            Label6[b]->setNum(value);
        });

    // Tempo, octave shift, beats per bar and beat unit.
    auto* metre = new QGridLayout;
    metre->setHorizontalSpacing(4);
    // Tempo uses a page step of 30; the other metre sliders step by 1.
    VScroll3 = verticalSlider(QStringLiteral("VScroll3"), SettingsRange::tempo, 30, this);
    VScroll5 = verticalSlider(QStringLiteral("VScroll5"), SettingsRange::octaveShift, 1, this);
    VScroll6 = verticalSlider(QStringLiteral("VScroll6"), SettingsRange::beatsPerBar, 1, this);
    VScroll2 = verticalSlider(QStringLiteral("VScroll2"), SettingsRange::beatUnit, 1, this);
    Label11 = label(QStringLiteral("Label11"), this, QStringLiteral("600"));
    Label8 = label(QStringLiteral("Label8"), this, QStringLiteral("-3"));
    Label10 = label(QStringLiteral("Label10"), this, QStringLiteral("16"));
    Label9 = label(QStringLiteral("Label9"), this, QStringLiteral("16"));
    auto* slash = label(QStringLiteral("Label14"), this, QStringLiteral(" /"));
    auto* beatsValue = new QHBoxLayout;
    beatsValue->addWidget(Label10);
    beatsValue->addWidget(slash);
    beatsValue->addWidget(Label9);
    metre->addWidget(label(QStringLiteral("Label1"), this), 0, 0);
    metre->addWidget(label(QStringLiteral("Label3"), this), 0, 1);
    metre->addWidget(label(QStringLiteral("Label4"), this), 0, 2);
    metre->addWidget(label(QStringLiteral("Label5"), this), 0, 3);
    metre->addWidget(VScroll3, 1, 0, Qt::AlignHCenter);
    metre->addWidget(VScroll5, 1, 1, Qt::AlignHCenter);
    metre->addWidget(VScroll6, 1, 2, Qt::AlignHCenter);
    metre->addWidget(VScroll2, 1, 3, Qt::AlignHCenter);
    metre->addWidget(Label11, 2, 0);
    metre->addWidget(Label8, 2, 1);
    metre->addLayout(beatsValue, 2, 2, 1, 2);
    lower->addLayout(metre);
    connect(VScroll3, &QSlider::valueChanged, this, [this](int value) {
        settings()[S::tempo] = static_cast<float>(value);
        Label11->setNum(value);
    });
    connect(VScroll5, &QSlider::valueChanged, this, [this](int value) {
        settings()[S::octaveShift] = static_cast<float>(value);
        Label8->setNum(value);
    });
    // Changing beats per bar also updates the accent sliders: with 3 beats, only sliders 0..2 stay
    // enabled.
    connect(VScroll6, &QSlider::valueChanged, this, [this](int value) {
        settings()[S::beatsPerBar] = static_cast<float>(value);
        Label10->setNum(value);
        enableBeatSliders();
    });
    connect(VScroll2, &QSlider::valueChanged, this, [this](int value) {
        settings()[S::beatUnit] = static_cast<float>(value);
        Label9->setNum(value);
    });

    // The bar chooser and the buttons.
    auto* chooser = new QVBoxLayout;
    chooser->addWidget(panel(QStringLiteral("SSPanel4_2"), this));
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // The chooser starts with an empty range; load sets the maximum from SectionChooserMaximum.
    HScroll1->setRange(0, 0);
    HScroll1->setPageStep(1);
    HScroll1->setMinimumWidth(160);
    chooser->addWidget(HScroll1);
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    Command4 = button("Command4");
    Command4->setText(QStringLiteral("0"));
    Command3 = button("Command3");
    Command5 = button("Command5");
    Command6_0 = button("Command6_0");
    Command7 = button("Command7");
    auto* steps = new QHBoxLayout;
    steps->addWidget(Command6_0);
    steps->addWidget(Command4);
    steps->addWidget(Command7);
    chooser->addLayout(steps);
    auto* store = new QHBoxLayout;
    store->addWidget(Command3);
    store->addWidget(Command5);
    chooser->addLayout(store);
    chooser->addStretch();
    Check4 = new QCheckBox(this);
    Check4->setObjectName(QStringLiteral("Check4"));
    chooser->addWidget(Check4);
    Command2 = button("Command2");
    Command1 = button("Command1");
    chooser->addWidget(Command2);
    chooser->addWidget(Command1);
    lower->addLayout(chooser);

    // Moving the chooser, by hand or through setChooser, loads the section at that position.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int bar) { positionChanged(bar); });
    connect(Command3, &QPushButton::clicked, this, [this] { storeSection(); });
    connect(Command5, &QPushButton::clicked, this, [this] { clearSection(); });
    connect(Command6_0, &QPushButton::clicked, this, [this] { goEarlier(); });
    connect(Command7, &QPushButton::clicked, this, [this] { goLater(); });
    connect(Command2, &QPushButton::clicked, this, [] { SilencePreviews(); });
    connect(Command1, &QPushButton::clicked, this, [this] { close(); });
    // A ticked box means joined and stores 0; unticked stores 1. 初始化OPENDLG reads the value back
    // with the same inversion.
    connect(Check4, &QCheckBox::clicked, this,
            [](bool ticked) { scoreHeader().groupBarLinesJoined = ticked ? 0 : 1; });
}

void SettingsDialog::load()
{
    // Texts are applied again and the session is reset on every load, so no session state carries
    // over from an earlier opening.
    ApplyWindowTexts(this, SetTextsSettings());
    session_ = SettingsSession{};
    {
        // Signals are blocked so that setting the range does not run positionChanged before the
        // window is sized and centred; it is called for position 0 explicitly below.
        const QSignalBlocker block(HScroll1);
        HScroll1->setMaximum(SectionChooserMaximum());
        HScroll1->setValue(0);
    }
    Command4->setText(QString::number(HScroll1->value()));
    adjustSize();
    CentreOnScreen(this);
    positionChanged(0);
    if (tables().sections[0].inUse() == 0)
        初始化OPENDLG();  // nothing to load: show the live values all the same
    // Repaints the drum editor for whatever has just been loaded.
    绘制鼓设置线();
}

void SettingsDialog::positionChanged(int bar)
{
    // Records the position for the session, shows it on Command4, and refills the controls only
    // when LoadSection reports that it loaded a section; otherwise the controls keep their current
    // values.
    session_.chooser = bar;
    Command4->setText(QString::number(bar));
    if (LoadSection(bar))
        初始化OPENDLG();
}

// Fills every control from settings(). dialogFilling is 1 around the first selectVoice, so the
// list-row change stores the program but skips the melodic preview.
void SettingsDialog::初始化OPENDLG()
{
    SettingsArray& s = settings();
    const MessageTexts& m = messages();
    for (int v = 0; v < 16; ++v) {
        SSPanel1[v]->setText(IsPercussionVoice(v) ? m.TextPercussion : m.TextNormalInstrument);
        SSPanel3[v]->setText(m.TextPlayingStyle + QString::number(s.whole(S::voiceStyle + v)));
    }
    s[S::dialogFilling] = 1;
    SSOption1[0]->setChecked(true);
    selectVoice(0);
    s[S::dialogFilling] = 0;

    Check4->setChecked(scoreHeader().groupBarLinesJoined == 0);
    // Only the first s.voices() voices are editable: with 4 voices, rows 0..3 are enabled and
    // 4..15 are greyed out. The accent sliders follow beatsPerBar instead.
    const int inUse = s.voices();
    for (int v = 0; v < 16; ++v) {
        const bool on = v < inUse;
        for (QWidget* w : std::initializer_list<QWidget*>{SSOption1[v], SSPanel1[v], SSPanel2[v], SSPanel3[v],
                                                          VScroll8[v], Check1[v], Check2[v], Check3[v]})
            w->setEnabled(on);
    }
    for (int v = 0; v < 16; ++v) {
        // Each slider shows the value BringIntoRange yields for its entry and range; setSlider
        // keeps the slot quiet, so the label is set by hand.
        const int velocity = BringIntoRange(S::scoreBeatVelocity + v, SettingsRange::beatVelocity);
        setSlider(VScroll1[v], velocity);
        Label6[v]->setNum(velocity);
        const int volume = BringIntoRange(S::voiceVolume + v, SettingsRange::volume);
        setSlider(VScroll8[v], volume);
        Label15[v]->setNum(volume);
        showVoiceCaptions(v);
        const long long grouping = s.whole(S::voiceGrouping + v);
        // With signals blocked, a stored grouping of 1 ticks Check2, 2 ticks Check1 and 3 ticks
        // Check3; any other value leaves all three unticked.
        const QSignalBlocker b1(Check1[v]), b2(Check2[v]), b3(Check3[v]);
        Check2[v]->setChecked(grouping == 1);
        Check1[v]->setChecked(grouping == 2);
        Check3[v]->setChecked(grouping == 3);
    }
    // The four metre controls share one fill loop, each given as slider, value label, settings
    // entry and range.
    const struct {
        QSlider* slider;
        QLabel* value;
        int index;
        SliderRange range;
    } scalars[] = {
        {VScroll3, Label11, S::tempo, SettingsRange::tempo},
        {VScroll5, Label8, S::octaveShift, SettingsRange::octaveShift},
        {VScroll6, Label10, S::beatsPerBar, SettingsRange::beatsPerBar},
        {VScroll2, Label9, S::beatUnit, SettingsRange::beatUnit},
    };
    for (const auto& c : scalars) {
        const int value = BringIntoRange(c.index, c.range);
        setSlider(c.slider, value);
        c.value->setNum(value);
    }
    // This must run after beatsPerBar has been loaded, because the accent sliders' enabled state
    // depends on it.
    enableBeatSliders();
    selectVoice(0);
}

void SettingsDialog::enableBeatSliders()
{
    const long long beats = settings().whole(S::beatsPerBar);
    for (int b = 0; b < 16; ++b)
        VScroll1[b]->setEnabled(b < beats);
}

// Melodic programs map to List1 rows directly; percussion programs map to List2 row program - 35,
// so program 35 is row 0. A program outside its list leaves the name empty.
void SettingsDialog::showVoiceCaptions(int v)
{
    const SettingsArray& s = settings();
    const long long program = s.whole(S::voiceProgram + v);
    QString name;
    if (IsPercussionVoice(v)) {
        if (program >= 35 && program - 35 < List2->count())
            name = List2->item(static_cast<int>(program - 35))->text();
    } else if (program >= 0 && program < List1->count()) {
        name = List1->item(static_cast<int>(program))->text();
    }
    SSPanel2[v]->setText(name);
    SSPanel1[v]->setText(IsPercussionVoice(v) ? messages().TextPercussion : messages().TextNormalInstrument);
    SSPanel3[v]->setText(messages().TextPlayingStyle + QString::number(s.whole(S::voiceStyle + v)));
}

void SettingsDialog::setMelodicMode(bool melodic)
{
    // Exactly one list is enabled, and the drum editor is visible only in percussion mode.
    List1->setEnabled(melodic);
    List2->setEnabled(!melodic);
    Picture1->setVisible(!melodic);
}

void SettingsDialog::applyListMode()
{
    setMelodicMode(!PercussionListMode());
}

void SettingsDialog::selectVoice(int v)
{
    // Indices outside 0..15 do nothing.
    if (v < 0 || v >= 16)
        return;
    SettingsArray& s = settings();
    // selectedVoice is written before the list row changes, because melodicChosen and
    // percussionChosen read it to decide which voice receives the program.
    s[S::selectedVoice] = static_cast<float>(v);
    {
        const QSignalBlocker block(SSOption1[v]);
        SSOption1[v]->setChecked(true);
    }
    const long long program = s.whole(S::voiceProgram + v);
    if (!IsPercussionVoice(v)) {
        setMelodicMode(true);
        const bool listed = program >= 0 && program < List1->count();
        // An unlisted program sets row -1, which the row handlers ignore.
        List1->setCurrentRow(listed ? static_cast<int>(program) : -1);
    } else {
        setMelodicMode(false);
        const bool listed = program >= 35 && program - 35 < List2->count();
        List2->setCurrentRow(listed ? static_cast<int>(program - 35) : -1);
    }
}

// Stores the row as the selected voice's program and shows its name; while dialogFilling is 1, it
// returns before the preview.
void SettingsDialog::melodicChosen(int row)
{
    if (row < 0)
        return;
    SettingsArray& s = settings();
    const int v = static_cast<int>(s.whole(S::selectedVoice));
    if (v < 0 || v >= 16)
        return;
    s.voiceProgram(v) = static_cast<float>(row);
    SSPanel2[v]->setText(List1->item(row)->text());
    if (s[S::dialogFilling] == 1)
        return;
    PreviewMelodicProgram(row);
}

void SettingsDialog::percussionChosen(int row)
{
    if (row < 0)
        return;
    SettingsArray& s = settings();
    const int v = static_cast<int>(s.whole(S::selectedVoice));
    if (v < 0 || v >= 16)
        return;
    // Row r becomes key r + 35 (row 0 gives 35). The key is stored as the voice's program,
    // previewed, and placed at the drum editor's current row.
    const int key = row + 35;
    s.voiceProgram(v) = static_cast<float>(key);
    SSPanel2[v]->setText(List2->item(row)->text());
    PreviewPercussionKey(key);
    SetDrumKeyAtRow(v, drumRow(), key);
}

int SettingsDialog::drumRow() const
{
    // The drum editor's current row is simply its row slider's value.
    return VScroll7->value();
}

// Moves the arrow, then shows the key stored at that row; a key of 0 means none and leaves the
// list alone. When the row actually changes, percussionChosen previews the key and stores it at
// the row again.
void SettingsDialog::drumRowChanged(int row)
{
    Picture1->placeArrow(row);
    const int v = static_cast<int>(settings().whole(S::selectedVoice));
    if (const int key = DrumKeyAtRow(v, row))
        List2->setCurrentRow(key - 35);
}

void SettingsDialog::SSPanel1_Click(int v)
{
    // The order matters: the voice's kind is toggled first, then all captions are refreshed, then
    // the lists follow PercussionListMode.
    TogglePercussionVoice(v);
    刷新打击乐器号();
    // The lists always show the selected voice's kind of sound.
    applyListMode();
}

void SettingsDialog::刷新打击乐器号()
{
    // The qualified call reaches the namespace function of the same name; an unqualified call
    // would find this member and recurse.
    sonorel::刷新打击乐器号();
    for (int v = 0; v < 16; ++v)
        showVoiceCaptions(v);
}

void SettingsDialog::绘制鼓设置线()
{
    Picture1->update();
}

void SettingsDialog::toggleStyle(int v)
{
    // Only this voice's style changes, so only its caption is redrawn.
    TogglePlayingStyle(v);
    showVoiceCaptions(v);
}

void SettingsDialog::setChooser(int bar)
{
    // Changing the value emits valueChanged, so positionChanged then loads that section; setting
    // the value it already has emits nothing.
    HScroll1->setValue(bar);
}

void SettingsDialog::storeSection()
{
    // Marks the session, which CloseSettingsSession later receives, before storing at the
    // chooser's position.
    session_.sectionStored = 1;
    StoreSection(HScroll1->value());
}

void SettingsDialog::clearSection()
{
    // The chooser returns to 0 only when ClearSection reports success.
    if (ClearSection(HScroll1->value()))
        setChooser(0);
}

void SettingsDialog::goEarlier()
{
    const int r = HScroll1->value();
    // Position 0 has nothing earlier; otherwise EarlierSection gives the target, and a negative
    // result means there is none.
    if (r == 0)
        return;
    if (const int k = EarlierSection(r); k >= 0)
        setChooser(k);
}

void SettingsDialog::goLater()
{
    const int r = HScroll1->value();
    // At the maximum there is nothing later; a negative result from LaterSection leaves the
    // chooser where it is.
    if (r == HScroll1->maximum())
        return;
    if (const int k = LaterSection(r, HScroll1->maximum()); k >= 0)
        setChooser(k);
}

void SettingsDialog::closeEvent(QCloseEvent* event)
{
    // CloseSettingsSession decides what the close does. Without keepLoaded the dialog deletes
    // itself after closing, and the holder's QPointer goes null, so the next
    // SettingsDialogInstance builds a fresh dialog.
    const SettingsCloseOutcome out = CloseSettingsSession(session_);
    if (!out.keepLoaded)
        setAttribute(Qt::WA_DeleteOnClose, true);
    // The close is never refused. The main window is shown only when the outcome asks for it, and
    // a waiting wizard is shown last, after the redraw request.
    event->accept();
    const SettingsDialogHooks& hooks = settingsDialogHooks();
    if (out.showMainWindow)
        callService(hooks.showMainWindow);
    RequestRedraw();
    if (hooks.wizardWaiting && hooks.wizardWaiting())
        callService(hooks.showWizard);
}

// Returns null when no dialog exists; unlike SettingsDialogInstance, it never creates one.
SettingsDialog* LoadedSettingsDialog()
{
    return processState<SettingsDialogHolder>().dialog.data();
}

SettingsDialog& SettingsDialogInstance()
{
    auto& holder = processState<SettingsDialogHolder>();
    // Creates the dialog, with no parent, on first use or after an earlier one was deleted.
    if (!holder.dialog)
        holder.dialog = new SettingsDialog;
    return *holder.dialog;
}

void OpenSettingsDialog()
{
    SettingsDialog& dialog = SettingsDialogInstance();
    // load runs before show, so the window is already filled, sized and centred when it appears.
    dialog.load();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void UnloadSettingsDialog()
{
    SettingsDialog* dialog = LoadedSettingsDialog();
    if (!dialog)
        return;
    // closing is 1 while close runs, so code reached from closeEvent can see it. The dialog is
    // deleted at once, and the previous value is restored afterwards.
    const float before = settings()[S::closing];
    settings()[S::closing] = 1;
    dialog->close();
    delete dialog;
    settings()[S::closing] = before;
}

}  // namespace sonorel
