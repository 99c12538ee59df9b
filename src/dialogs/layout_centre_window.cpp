/*
 * A Qt window over the LayoutCentre model. A user action on a control calls the matching model
 * action, and most controls then call syncFromModel. syncFromModel pushes every tick, slider
 * position, value label and paper option back into the widgets. It does this under syncing_, so
 * those programmatic changes don't reach the model again. A single window is kept in process state
 * behind a QPointer. Closing it only hides it, unless the closing setting is one.
 * InstallLayoutCentre registers startup and score-file callbacks that load, clear or restore the
 * model and then resync the window if one exists.
 */
#include "dialogs/layout_centre_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "dialogs/window_text_apply.h"
#include "model/layout_metrics.h"
#include "model/process_state.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/view_hooks.h"
#include "render/paper_sizes.h"
#include "uitext/page_setup_texts.h"

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

// The QPointer turns null when the window is deleted, which is how the exists check and the
// instance getter notice it.
struct WindowHolder {
    QPointer<LayoutCentreWindow> window;
};

std::optional<LayoutCentre::FontPick> askFont(QWidget* parent, int member)
{
    // Member + 1 is the same slot mapping that LayoutCentre::chooseFont uses.
    const FontSlot& current = layoutMetrics().baseFont(member + 1);
    QFont start(QString::fromStdString(current.name));
    if (current.size > 0)
        start.setPointSizeF(current.size);
    start.setBold(current.bold != 0);
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, start, parent);
    // A cancelled dialog returns nullopt, and the model ignores it.
    if (!ok)
        return std::nullopt;
    return LayoutCentre::FontPick{f.family().toStdString(), f.pointSizeF(), f.bold()};
}

}  // namespace

LayoutCentreWindow::LayoutCentreWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"SeZiWindow"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Display switches.
    auto* switches = new QGridLayout;
    for (int i = 0; i < LayoutCentre::switchCount; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("Check1_%1").arg(i));
        // The switches fill two columns of six. For example, switch 7 sits at row 1, column 1.
        switches->addWidget(box, i % 6, i / 6);
        connect(box, &QCheckBox::clicked, this, [this, i] {
            if (syncing_)
                return;
            layoutCentre().clickSwitch(i);
            syncFromModel();
        });
        Check1[static_cast<std::size_t>(i)] = box;
    }
    layout->addLayout(switches);

    // Slider groups.
    auto* groups = new QGridLayout;
    const struct {
        const char* label;
        std::vector<LayoutCentre::Slider> members;
    } groupTable[] = {
        {"Label1", {LayoutCentre::VScroll4}},
        {"Label2", {LayoutCentre::VScroll1, LayoutCentre::HScroll2}},
        {"Label4", {LayoutCentre::VScroll2, LayoutCentre::HScroll3}},
        {"Label6", {LayoutCentre::VScroll3, LayoutCentre::HScroll4}},
        {"Label16", {LayoutCentre::VScroll6, LayoutCentre::HScroll5}},
        {"Label18", {LayoutCentre::HScroll6}},
        {"Label19", {LayoutCentre::HScroll7}},
    };
    int cell = 0;
    for (const auto& g : groupTable) {
        auto* box = new QVBoxLayout;
        auto* caption = new QLabel(this);
        caption->setObjectName(QString::fromLatin1(g.label));
        box->addWidget(caption);
        for (LayoutCentre::Slider s : g.members) {
            const LayoutCentre::SliderSpec& spec = LayoutCentre::sliders()[s];
            auto* row = new QHBoxLayout;
            auto* bar = new QScrollBar(Qt::Horizontal, this);
            bar->setObjectName(QString::fromLatin1(spec.name));
            bar->setRange(spec.minimum, spec.maximum);
            bar->setSingleStep(spec.smallStep);
            bar->setPageStep(spec.largeStep);
            bar->setMinimumWidth(140);
            auto* value = new QLabel(this);
            value->setObjectName(QString::fromLatin1(spec.valueLabel));
            // The label is sized for "-0000", which is as wide as the widest value in the ranges,
            // such as -1995.
            value->setMinimumWidth(QFontMetrics(value->font()).horizontalAdvance(u"-0000"_s));
            row->addWidget(bar, 1);
            row->addWidget(value);
            box->addLayout(row);
            // setValue in syncFromModel also emits valueChanged, and the syncing_ check stops that
            // from reaching setSlider again. After a user move, the resync shows the model's
            // position, which may be clamped.
            connect(bar, &QScrollBar::valueChanged, this, [this, s](int v) {
                if (syncing_)
                    return;
                layoutCentre().setSlider(s, v);
                syncFromModel();
            });
            sliders[static_cast<std::size_t>(s)] = bar;
            valueLabels[static_cast<std::size_t>(s)] = value;
        }
        box->addStretch();
        // Groups go four to a row, so the seven groups fill row 0 with four and row 1 with three.
        groups->addLayout(box, cell / 4, cell % 4);
        ++cell;
    }
    layout->addLayout(groups);

    // Paper, fonts, layouts, refresh and print.
    auto* side = new QVBoxLayout;
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->setEditable(true);
    Combo1->addItems({u"A4"_s, u"16K"_s});
    // The text is set before the connect, so the initial value doesn't call setPaperName. Being
    // editable, any typed text goes to setPaperName on each change.
    Combo1->setCurrentText(QString::fromStdString(paperChoice().PaperName));
    side->addWidget(Combo1);
    connect(Combo1, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!syncing_)
            layoutCentre().setPaperName(text.toStdString());
    });
    Option1_0 = new QRadioButton(this);
    Option1_0->setObjectName(u"Option1_0"_s);
    Option1_1 = new QRadioButton(this);
    Option1_1->setObjectName(u"Option1_1"_s);
    side->addWidget(Option1_0);
    side->addWidget(Option1_1);
    // The radio buttons change the model but don't resync the window.
    connect(Option1_0, &QRadioButton::clicked, this, [] { layoutCentre().selectPaper(0); });
    connect(Option1_1, &QRadioButton::clicked, this, [] { layoutCentre().selectPaper(1); });
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("Command10_%1").arg(i));
        b->setAutoDefault(false);
        side->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            // The chooseFont callback is read at click time and opens the font dialog. A cancelled
            // pick leaves the fonts unchanged.
            layoutCentre().chooseFont(i, chooseFont(i));
        });
        Command10[static_cast<std::size_t>(i)] = b;
    }
    Command4 = new QPushButton(u"小开本排版一"_s, this);
    Command4->setObjectName(u"Command4"_s);
    Command5 = new QPushButton(u"小开本排版二"_s, this);
    Command5->setObjectName(u"Command5"_s);
    Command1 = new QPushButton(this);
    Command1->setObjectName(u"Command1"_s);
    Command2 = new QPushButton(this);
    Command2->setObjectName(u"Command2"_s);
    for (QPushButton* b : {Command4, Command5, Command1, Command2}) {
        b->setAutoDefault(false);
        side->addWidget(b);
    }
    connect(Command4, &QPushButton::clicked, this, [this] {
        layoutCentre().smallPaperLayout(4);
        syncFromModel();
    });
    connect(Command5, &QPushButton::clicked, this, [this] {
        layoutCentre().smallPaperLayout(5);
        syncFromModel();
    });
    connect(Command1, &QPushButton::clicked, this, [] {
        // The refresh hook is used when one is set. Otherwise only a redraw is requested.
        if (const auto& refresh = layoutCentreHooks().refreshPreview)
            refresh();
        else
            RequestRedraw();
    });
    connect(Command2, &QPushButton::clicked, this, [] {
        // Without a print hook the button does nothing.
        if (const auto& print = layoutCentreHooks().print)
            print();
    });
    side->addStretch();
    layout->addLayout(side);

    // This is set after the font buttons are connected. Their lambdas read it only when clicked,
    // so it is in place by then.
    chooseFont = [this](int member) { return askFont(this, member); };
    ApplyWindowTexts(this, SetTextsPageSetup());
    syncFromModel();
    adjustSize();
    CentreOnScreen(this);
}

void LayoutCentreWindow::syncFromModel()
{
    syncing_ = true;
    const LayoutCentre& c = layoutCentre();
    for (int i = 0; i < LayoutCentre::switchCount; ++i)
        Check1[static_cast<std::size_t>(i)]->setChecked(c.ticked(i));
    for (int s = 0; s < LayoutCentre::sliderCount; ++s) {
        const int v = c.position(static_cast<LayoutCentre::Slider>(s));
        sliders[static_cast<std::size_t>(s)]->setValue(v);
        valueLabels[static_cast<std::size_t>(s)]->setText(QString::number(v));
    }
    // A paperOption of -1 leaves both radio buttons as they were.
    if (c.paperOption() == 0)
        Option1_0->setChecked(true);
    else if (c.paperOption() == 1)
        Option1_1->setChecked(true);
    syncing_ = false;
}

void LayoutCentreWindow::closeEvent(QCloseEvent* event)
{
    // Only when the closing setting is one does the window really close and get destroyed with its
    // state.
    if (settings().isOne(S::closing)) {
        event->accept();
        return;
    }
    // Only hidden: it keeps every control as it was left.
    event->ignore();
    hide();
    RequestRedraw();
}

LayoutCentreWindow& LayoutCentreWindowInstance(QWidget* parent)
{
    WindowHolder& h = processState<WindowHolder>();
    // The parent counts only on the call that creates the window. Later calls ignore it.
    if (!h.window)
        h.window = new LayoutCentreWindow(parent);
    return *h.window;
}

bool LayoutCentreWindowExists()
{
    return !processState<WindowHolder>().window.isNull();
}

void ShowLayoutCentre(QWidget* parent)
{
    // The model is loaded only on the first show. After that the window shows the model as it was
    // left or as the startup and file callbacks set it.
    if (!layoutCentre().loaded())
        layoutCentre().load();
    LayoutCentreWindow& w = LayoutCentreWindowInstance(parent);
    w.syncFromModel();
    // exec blocks until the window is hidden or closed, and the window object stays alive
    // afterwards.
    w.exec();
}

void HideLayoutCentre()
{
    if (LayoutCentreWindowExists())
        LayoutCentreWindowInstance().hide();
}

void UnloadLayoutCentre()
{
    WindowHolder& h = processState<WindowHolder>();
    // Deleting through data() is a no-op when the window is already gone. The pointer is then
    // reset.
    delete h.window.data();
    h.window = nullptr;
}

void InstallLayoutCentre()
{
    // The sync only updates a window that already exists; it never creates one.
    auto sync = [] {
        if (LayoutCentreWindowExists())
            LayoutCentreWindowInstance().syncFromModel();
    };
    StartupServices& startup = startupServices();
    startup.clearLayoutOffsets = [sync] {
        layoutCentre().clearOldLayout();
        sync();
    };
    startup.loadLayoutCentre = [sync] {
        layoutCentre().load();
        sync();
    };
    ScoreFileServices& file = scoreFileServices();
    // The score reader calls this after it reads the layout values into their saved copy. The
    // model restores from that copy before the window resyncs.
    file.restoreLayoutWindow = [sync] {
        layoutCentre().restoreFromSaved();
        sync();
    };
    // The window is hidden only if it exists, so this callback never creates one.
    file.hideLayoutWindow = [] { HideLayoutCentre(); };
}

}  // namespace sonorel
