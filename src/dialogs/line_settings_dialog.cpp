/*
 * Builds the line-properties dialog for one score line, keeps every edit in the member working
 * copy, and writes that copy back to the line record in done(). The constructor lays out the four
 * kind options, the spacing scroll bar with its value label, three brace boxes that exclude one
 * another, the single-brace box, the label box and two buttons. It then loads the working copy
 * from tables().lines[line_] and fills the controls before any signal is connected, so filling
 * them runs no handler. Handlers change only the working copy; removeVoice() sets voiceRemoved_ so
 * that done() skips the write.
 */
#include "dialogs/line_settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/window_text_apply.h"
#include "model/layout_metrics.h"
#include "model/score_dialog_hooks.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/view_hooks.h"
#include "platform/message_box.h"
#include "uitext/score_dialog_texts.h"

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

// Creates a W owned by parent with the given object name, so labels that keep no member pointer
// are still named.
template <class W>
W* named(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

}  // namespace

// The textChanged handler ignores this exact text, so the placeholder never becomes a stored
// label.
QString LineSettingsDialog::placeholder()
{
    return u"声部文本"_s;
}

QString RemoveVoiceQuestion()
{
    return u"将删除所选声部所在的所有行"_s + QChar(13) + u"建议先保留文件。"_s + QChar(13) + u"       是否删除？"_s;
}

// commandIndex_ is only passed on to the removal hook; line_ indexes tables().lines here and again
// in done().
LineSettingsDialog::LineSettingsDialog(int commandIndex, long line, QWidget* parent)
    : QDialog(parent), commandIndex_(commandIndex), line_(line)
{
    setObjectName(u"行设置Dialog"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // SetFixedSize makes the dialog take its layout's size hint and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(named<QLabel>(this, u"Label2"_s));
    kinds_ = new QButtonGroup(this);
    // Pointers to the four members let one loop create them; each button's group id equals the
    // record's kind value 0 to 3, which the idClicked handler stores as it is.
    QRadioButton** options[] = {&Option1_0, &Option1_1, &Option1_2, &Option1_3};
    for (int kind = 0; kind < 4; ++kind) {
        *options[kind] = named<QRadioButton>(this, u"Option1_"_s + QString::number(kind));
        kinds_->addButton(*options[kind], kind);
        kindRow->addWidget(*options[kind]);
    }
    kindRow->addStretch();
    layout->addLayout(kindRow);

    auto* spacingRow = new QHBoxLayout;
    spacingRow->addWidget(named<QLabel>(this, u"Label1_0"_s));
    VScroll1 = new QScrollBar(Qt::Horizontal, this);
    VScroll1->setObjectName(u"VScroll1"_s);
    VScroll1->setRange(-600, 600);
    // One arrow or page step moves the spacing by 15.
    VScroll1->setSingleStep(15);
    VScroll1->setPageStep(15);
    VScroll1->setMinimumWidth(160);
    spacingRow->addWidget(VScroll1, 1);
    Label3 = named<QLabel>(this, u"Label3"_s);
    // Wide enough for a value such as -600, so the label does not resize as the value changes.
    Label3->setMinimumWidth(QFontMetrics(Label3->font()).horizontalAdvance(u"-00000"_s));
    spacingRow->addWidget(Label3);
    layout->addLayout(spacingRow);

    auto* braces = new QGridLayout;
    Check2_0 = named<QCheckBox>(this, u"Check2_0"_s);
    Check1_0 = named<QCheckBox>(this, u"Check1_0"_s);
    Check3_0 = named<QCheckBox>(this, u"Check3_0"_s);
    braces->addWidget(Check2_0, 0, 0);
    braces->addWidget(named<QLabel>(this, u"Label18_0"_s), 0, 1);
    braces->addWidget(Check1_0, 0, 2);
    braces->addWidget(named<QLabel>(this, u"Label20_0"_s), 0, 3);
    braces->addWidget(Check3_0, 0, 4);
    braces->addWidget(named<QLabel>(this, u"Label16_0"_s), 0, 5);
    layout->addLayout(braces);
    Check4 = named<QCheckBox>(this, u"Check4"_s);
    layout->addWidget(Check4);

    Text1 = named<QLineEdit>(this, u"Text1"_s);
    layout->addWidget(Text1);

    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(u"删除此声部"_s, this);
    Command1->setObjectName(u"Command1"_s);
    Command1->setAutoDefault(false);
    Command2 = new QPushButton(u"确 定"_s, this);
    Command2->setObjectName(u"Command2"_s);
    buttons->addWidget(Command1);
    buttons->addStretch();
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    ApplyWindowTexts(this, SetTextsLineSettings());

    // The working copy starts as the record; the controls show what they can.
    const LineRecord& r = tables().lines[line_];
    kind_ = r.hidden;
    spacing_ = r.extraHeight;
    brace_ = r.lineGrouping;
    single_ = r.ownGrouping;
    label_ = r.label;
    // A kind outside 0..3 has no button, so no option is checked; kind_ still keeps it and done()
    // writes it back unchanged.
    if (QAbstractButton* option = kinds_->button(kind_))
        option->setChecked(true);
    // Clamped only for the scroll bar: a record value of 900 shows the bar at 600 and the label
    // 900, and spacing_ stays 900 until the bar is moved.
    VScroll1->setValue(std::clamp(spacing_, -600, 600));
    Label3->setText(QString::number(spacing_));
    Check4->setChecked(single_ == 1);
    // An empty label shows the placeholder; since textChanged is not yet connected, label_ stays
    // empty.
    Text1->setText(label_.empty() ? placeholder() : QString::fromStdString(label_));
    // Brace values 1, 2 and 3 check one box each; any other value checks none but is kept in
    // brace_.
    Check2_0->setChecked(brace_ == 1);
    Check1_0->setChecked(brace_ == 2);
    Check3_0->setChecked(brace_ == 3);

    connect(kinds_, &QButtonGroup::idClicked, this, [this](int id) { kind_ = id; });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        spacing_ = v;
        Label3->setText(QString::number(v));
    });
    connect(Check4, &QCheckBox::clicked, this, [this](bool on) { single_ = on ? 1 : 0; });
    // Clearing the box stores an empty label; typing text equal to the placeholder leaves label_
    // as it was.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != placeholder())
            label_ = text.toStdString();
    });
    // clicked is sent for user clicks but not for setChecked, so the unchecking done in
    // braceClicked does not call it again.
    connect(Check2_0, &QCheckBox::clicked, this, [this] { braceClicked(Check2_0, 1); });
    connect(Check1_0, &QCheckBox::clicked, this, [this] { braceClicked(Check1_0, 2); });
    connect(Check3_0, &QCheckBox::clicked, this, [this] { braceClicked(Check3_0, 3); });
    connect(Command1, &QPushButton::clicked, this, [this] { removeVoice(); });
    connect(Command2, &QPushButton::clicked, this, &QDialog::accept);
    adjustSize();
    CentreOnScreen(this);
}

// Makes the three boxes act as a group that may also be empty: checking one clears the other two
// and stores its kind; unchecking it stores 0. Example: with group two (2) checked, clicking the
// piano brace unchecks group two and sets brace_ to 3.
void LineSettingsDialog::braceClicked(QCheckBox* box, int kind)
{
    if (box->isChecked()) {
        for (QCheckBox* other : {Check2_0, Check1_0, Check3_0})
            if (other != box)
                other->setChecked(false);
        brace_ = kind;
    } else {
        brace_ = 0;
    }
}

void LineSettingsDialog::removeVoice()
{
    // Silently does nothing when the score has at most one voice, or at most one voice per system.
    if (settings().voices() <= 1 || settings().whole(S::voicesPerSystem) <= 1)
        return;
    const int answer = messageBox(RemoveVoiceQuestion().toStdString(),
                                  BoxStyle::yesNo | BoxStyle::exclamation | BoxStyle::defaultButton2,
                                  RemoveVoiceTitle);
    if (answer != BoxAnswer::yes)
        return;
    const auto& remove = scoreDialogHooks().removeStaffFromSystems;
    if (!remove) {
        messageBox("该功能尚未提供。");
        return;
    }
    remove(commandIndex_);
    // Set before accept(), because accept() reaches done(), which must then skip the write-back.
    voiceRemoved_ = true;
    RequestRedraw();
    // The lines have moved: nothing of this dialog belongs to them any more.
    accept();
}

// Every way of closing (确定, removal, the close box, Escape) reaches done(); closed_ keeps the
// write-back to one run even if done() is called again.
void LineSettingsDialog::done(int result)
{
    if (!closed_) {
        closed_ = true;
        if (!voiceRemoved_) {
            LineRecord& r = tables().lines[line_];
            r.hidden = kind_;
            r.extraHeight = spacing_;
            r.ownGrouping = single_;
            r.lineGrouping = brace_;
            r.label = label_;
            // hasProperties is 1 when any field differs from zero or empty: for example a spacing
            // of 15 alone gives 1, and all defaults give 0.
            r.hasProperties = (!label_.empty() || kind_ != 0 || spacing_ != 0 || single_ != 0 || brace_ != 0) ? 1 : 0;
            // Runs after the record is written, so it works from the new values.
            CalcLineExtents();
        }
    }
    QDialog::done(result);
}

void ShowLineSettingsDialog(int commandIndex, long line, QWidget* parent)
{
    // Negative lines, and lines the table type's contains rejects, open no dialog and cause no
    // redraw.
    if (line < 0 || !decltype(tables().lines)::contains(line))
        return;
    LineSettingsDialog dialog(commandIndex, line, parent);
    dialog.exec();
    // Redraws however the dialog was closed.
    RequestRedraw();
}

}  // namespace sonorel
