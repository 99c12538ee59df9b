/*
 * Runs the new-score wizard, a modal dialog whose controls change the live score settings as they
 * are clicked, and whose OK writes the title, composer and lyricist into the score header.
 * Construction resets the score to one voice and the first style through PrepareWizardScore. The
 * settings button closes the wizard with HandedOver; RunNewScoreWizard then runs the
 * settings-dialog hook and shows the same wizard again, looping until another result.
 * wizardState() is set to 1 on handing over and reset to 0 on OK, on the close box and when the
 * loop ends. WizardHooks lets other code supply the voice conversion, layout centre, settings
 * dialog and an immediate-confirm switch.
 */
#include "dialogs/new_score_wizard.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/layout_centre.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/window_text_apply.h"
#include "model/cell_ops.h"
#include "model/key_cells.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/option_defaults.h"
#include "model/process_state.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/view_hooks.h"
#include "platform/message_box.h"
#include "render/glyph_cache.h"

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

// Holds the wizard state in the per-process storage returned by processState.
struct WizardStateHolder {
    int state = 0;
};

const char* const typeCaptions[6] = {"单谱表", "钢琴曲", "二声部乐曲", "领唱与合唱", "四部含打击乐", "三部-钢琴伴唱"};

// Uses the convertVoiceCount hook, with 1 as its first argument, when one is set; otherwise it
// only sets the voices-per-system value.
void convert(int newCount)
{
    if (const auto& c = wizardHooks().convertVoiceCount)
        c(1, newCount);
    else
        settings()[S::voicesPerSystem] = static_cast<float>(newCount);
}

}  // namespace

int& wizardState()
{
    return processState<WizardStateHolder>().state;
}

WizardHooks& wizardHooks()
{
    return processState<WizardHooks>();
}

// Index 0 is manual; the Combo1 handler stores index - 1, so manual gives -1 and index 2 gives 1.
QStringList WizardBarItems()
{
    return {u"不自动添加(手动)"_s, u"一行三小节(4/4)"_s, u"一行四小节(3/4)"_s, u"一行六小节(2/4)"_s};
}

void PrepareWizardScore()
{
    RequestRedraw();
    SettingsArray& s = settings();
    s[S::compactLayout] = 0;  // the style "风格1" shows chosen
    ApplyScoreLayoutStyle();
    // Clears the grouping of voices 0 through 20.
    for (int v = 0; v <= 20; ++v)
        s.voiceGrouping(v) = 0;
    s[S::voicesPerSystem] = 1;
    SetVoiceKinds(1);
    RequestRedraw();
}

// Strips the 乐曲名: prefix that the box starts with: "乐曲名:春" gives "春". The bare prefix gives
// WizardNoTitle and sets advise; text without the prefix is taken whole.
std::string WizardTitle(const QString& text, bool& advise)
{
    const QString prefix = u"乐曲名:"_s;
    advise = false;
    if (text == prefix) {
        advise = true;
        return WizardNoTitle;
    }
    if (text.startsWith(prefix))
        return text.mid(prefix.size()).toStdString();
    return text.toStdString();
}

NewScoreWizard::NewScoreWizard(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"向导"_s);
    setWindowTitle(u"Sonorel向导"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* types = new QGroupBox(u"乐谱类型"_s, this);
    auto* typeGrid = new QGridLayout(types);
    for (int i = 0; i < 6; ++i) {
        auto* o = new QRadioButton(QString::fromUtf8(typeCaptions[i]), types);
        o->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // Two rows of three: index 4 goes to row 1, column 1.
        typeGrid->addWidget(o, i / 3, i % 3);
        connect(o, &QRadioButton::clicked, this, [this, i] { chooseScoreType(i); });
        Option1[static_cast<std::size_t>(i)] = o;
    }
    Option1[0]->setChecked(true);
    layout->addWidget(types);

    auto* styles = new QGroupBox(u"版面风格"_s, this);
    auto* styleRow = new QHBoxLayout(styles);
    Option3 = new QRadioButton(u"风格1"_s, styles);
    Option3->setObjectName(u"Option3"_s);
    Option4 = new QRadioButton(u"风格2"_s, styles);
    Option4->setObjectName(u"Option4"_s);
    Option3->setChecked(true);
    styleRow->addWidget(Option3);
    styleRow->addWidget(Option4);
    Combo1 = new QComboBox(styles);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->addItems(WizardBarItems());
    Combo1->setPlaceholderText(u"小节线间隔(照旧)"_s);
    // With no item current the placeholder shows, and barsPerLine is untouched until the user
    // activates an item.
    Combo1->setCurrentIndex(-1);
    styleRow->addWidget(Combo1);
    layout->addWidget(styles);
    connect(Option3, &QRadioButton::clicked, this, [] {
        ApplyLayoutStyle(1);
        RequestRedraw();
    });
    connect(Option4, &QRadioButton::clicked, this, [] {
        ApplyLayoutStyle(2);
        RequestRedraw();
    });
    connect(Combo1, &QComboBox::activated, this, [](int index) {
        settings()[S::barsPerLine] = static_cast<float>(index - 1);
        // Records that the bar spacing was picked here.
        programOptions().barSpacingPicked = 1;
    });

    auto* texts = new QVBoxLayout;
    Text4 = new QLineEdit(u"乐曲名:"_s, this);
    Text4->setObjectName(u"Text4"_s);
    Text1 = new QLineEdit(u"作曲:"_s, this);
    Text1->setObjectName(u"Text1"_s);
    Text2 = new QLineEdit(u"作词:"_s, this);
    Text2->setObjectName(u"Text2"_s);
    for (QLineEdit* e : {Text4, Text1, Text2}) {
        e->setMinimumWidth(320);
        texts->addWidget(e);
    }
    layout->addLayout(texts);

    auto* buttons = new QGridLayout;
    Command1 = new QPushButton(u"设定音色及节拍"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command3 = new QPushButton(u"调性设定"_s, this);
    Command3->setObjectName(u"Command3"_s);
    Command4 = new QPushButton(u"选择纸张类型和版面要素"_s, this);
    Command4->setObjectName(u"Command4"_s);
    OKButton = new QPushButton(u"确定"_s, this);
    OKButton->setObjectName(u"OKButton"_s);
    OKButton->setDefault(true);
    // Only OKButton answers Enter.
    for (QPushButton* b : {Command1, Command3, Command4})
        b->setAutoDefault(false);
    buttons->addWidget(Command1, 0, 0);
    buttons->addWidget(Command3, 0, 1);
    buttons->addWidget(Command4, 1, 0);
    buttons->addWidget(OKButton, 1, 1);
    layout->addLayout(buttons);
    Label1 = new QLabel(u"更多设定请详阅说明书"_s, this);
    Label1->setObjectName(u"Label1"_s);
    layout->addWidget(Label1);

    connect(Command1, &QPushButton::clicked, this, [this] {
        wizardState() = 1;
        done(HandedOver);  // hidden until the settings dialog closes
    });
    connect(Command3, &QPushButton::clicked, this, [] { messageBox(WizardKeyAdvice); });
    connect(Command4, &QPushButton::clicked, this, [] {
        if (const auto& show = wizardHooks().showLayoutCentre)
            show();
    });
    connect(OKButton, &QPushButton::clicked, this, [this] { confirm(); });

    PrepareWizardScore();
    adjustSize();
    CentreOnScreen(this);
}

void NewScoreWizard::chooseScoreType(int index)
{
    SettingsArray& s = settings();
    ScoreTables& t = tables();
    SectionRecord& start = t.sections[0];
    s[S::voicesPerSystem] = 1;
    SetVoiceKinds(1);
    MarkKeyCellsFromLine(0);
    t.lines[1].hidden = 0;
    s.voicePercussion(3) = 0;
    start.voicePercussion(3) = 0;

    struct Type {
        int grouping, voices, joined;
    };
    const Type types[6] = {{0, 1, 0}, {3, 2, 1}, {2, 2, 0}, {2, 2, 0}, {2, 4, 0}, {3, 3, 1}};
    const Type& type = types[index];
    // For index 5, voice 0 keeps grouping 0 and voices 1 to 20 get 3.
    for (int v = index == 5 ? 1 : 0; v <= 20; ++v)
        s.voiceGrouping(v) = static_cast<float>(type.grouping);
    s[S::voicesPerSystem] = static_cast<float>(type.voices);
    MarkKeyCellsFromLine(0);
    scoreHeader().groupBarLinesJoined = type.joined;
    // Called after the voice count is set so the conversion sees the new type.
    convert(type.voices);
    if (index == 3)
        t.lines[1].hidden = 1;
    if (index == 4) {
        s.voicePercussion(3) = 1;
        s.voiceProgram(3) = 35;
        start.voicePercussion(3) = 1;
        start.voiceProgram(3) = 35;
        // Copies the drum map's column 3 into the first section's drum keys for voice 3, one row
        // at a time.
        for (int row = DrumMap::lowRow; row <= DrumMap::highRow; ++row)
            start.drumKey(row, 3) = t.drumMap.at(3, row);
        // Only a settings dialog already loaded is refreshed with the new percussion numbers.
        if (SettingsDialog* dialog = LoadedSettingsDialog())
            dialog->刷新打击乐器号();
    }
    RequestRedraw();
}

// Writes the three texts, warns when the title box held only its prefix, resets the state and
// closes the dialog; the glyph cache and font zoom are rebuilt only after accept().
void NewScoreWizard::confirm()
{
    ScoreHeader& h = scoreHeader();
    h.composer = Text1->text().toStdString();
    h.lyricist = Text2->text().toStdString();
    bool advise = false;
    h.scoreTitle = WizardTitle(Text4->text(), advise);
    if (advise)
        messageBox(WizardNoTitleAdvice);
    wizardState() = 0;
    accept();
    // The fonts chosen in the layout centre meanwhile are kept.
    BuildGlyphCache(0);
    ApplyFontZoom();
}

void NewScoreWizard::closeEvent(QCloseEvent* event)
{
    // The close box ends the wizard, so any handed-over state is cleared.
    wizardState() = 0;
    QDialog::closeEvent(event);
}

void NewScoreWizard::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (wizardHooks().closeAtOnce)
        QTimer::singleShot(0, this, [this] { confirm(); });
}

void RunNewScoreWizard(QWidget* parent)
{
    NewScoreWizard wizard(parent);
    // Each HandedOver result runs the settings-dialog hook and shows the same wizard again with
    // its controls as they were left.
    while (wizard.exec() == NewScoreWizard::HandedOver) {
        if (const auto& run = wizardHooks().runSettingsDialog)
            run();
        // Back from the settings dialog: the wizard shows again.
    }
    // Cleared whichever way the loop ended.
    wizardState() = 0;
}

}  // namespace sonorel
