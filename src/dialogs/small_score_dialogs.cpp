/*
 * Builds four small modal dialogs and their openers: credits, a free text with its font,
 * bar-number style and a page-number offset. Each constructor creates named child widgets through
 * the shared helpers, sets its texts with ApplyWindowTexts, then sizes and centres itself. The
 * credits and page-number dialogs hold their values until OK. The bar-number dialog writes
 * barNumberStyle() and programOptions() on each click. The text dialog and its font outlive one
 * use through processState entries, so ShowTextInputDialog decides on each call whether to reuse,
 * rebuild or delete the dialog.
 */
#include "dialogs/small_score_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>
#include <cmath>
#include <cstdint>

#include "dialogs/window_text_apply.h"
#include "marks/bar_numbers.h"
#include "model/option_defaults.h"
#include "model/process_state.h"
#include "model/score_header.h"
#include "model/view_hooks.h"
#include "platform/message_box.h"
#include "uitext/messages.h"
#include "uitext/score_dialog_texts.h"

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

// Gives each dialog here the same frame: a title bar with only a close box, and modal so that
// exec() blocks until it closes.
void fixedDialog(QDialog* d, const QString& name)
{
    d->setObjectName(name);
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setModal(true);
}

// Creates a child owned by parent and sets its object name, so findChild can locate it by that
// name.
template <class W>
W* named(QWidget* parent, const QString& name)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

// An empty stored string shows the fallback instead; for example an empty composer fills its box
// with the composer prefix text.
QString orDefault(const std::string& value, const QString& fallback)
{
    return value.empty() ? fallback : QString::fromStdString(value);
}

}  // namespace

// ---- credits ------------------------------------------------------------

CreditsDialog::CreditsDialog(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, u"Sezi2"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    const char* labels[3] = {"Label1_0", "Label1_1", "Label1_2"};
    QLineEdit** boxes[3] = {&Text1, &Text2, &Text3};
    for (int i = 0; i < 3; ++i) {
        auto* label = named<QLabel>(this, QString::fromLatin1(labels[i]));
        label->setText(u"曲名"_s);  // the two others take theirs from the texts
        *boxes[i] = named<QLineEdit>(this, QStringLiteral("Text%1").arg(i + 1));
        (*boxes[i])->setMinimumWidth(280);
        grid->addWidget(label, i, 0);
        grid->addWidget(*boxes[i], i, 1);
    }
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    Command1 = named<QPushButton>(this, u"Command1"_s);
    Command2 = named<QPushButton>(this, u"Command2"_s);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    // Runs after every control exists, so each one can receive its text.
    ApplyWindowTexts(this, SetTextsAuthors());
    // Empty credits show their default prefixes; nothing is stored until OK.
    const ScoreHeader& h = scoreHeader();
    const MessageTexts& m = messages();
    Text1->setText(orDefault(h.composer, m.TextComposerPrefix));
    Text2->setText(orDefault(h.lyricist, m.TextLyricistPrefix));
    Text3->setText(orDefault(h.scoreTitle, m.TextTitleDefault));
    // OK copies all three boxes into the header as they stand, so a default prefix left untouched
    // in a box is stored as that field's text.
    connect(Command1, &QPushButton::clicked, this, [this] {
        ScoreHeader& header = scoreHeader();
        header.composer = Text1->text().toStdString();
        header.lyricist = Text2->text().toStdString();
        header.scoreTitle = Text3->text().toStdString();
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    // The size is settled first, so the centring uses the final size.
    adjustSize();
    CentreOnScreen(this);
}

// ---- text input ---------------------------------------------------------

TextDialogFont& textDialogFont()
{
    // One TextDialogFont per process, so a chosen font survives from one text dialog to the next.
    return processState<TextDialogFont>();
}

TextInputDialog::TextInputDialog(const QString& existing, QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, u"Form10"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Text1 = named<QPlainTextEdit>(this, u"Text1"_s);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFixedSize(320, 120);
    Text1->setPlainText(existing);
    layout->addWidget(Text1);
    auto* buttons = new QHBoxLayout;
    Command2 = named<QPushButton>(this, u"Command2"_s);
    Command1 = named<QPushButton>(this, u"Command1"_s);
    Command1->setDefault(true);
    buttons->addWidget(Command2);
    buttons->addStretch();
    buttons->addWidget(Command1);
    layout->addLayout(buttons);
    CDlg1 = new QFontDialog(this);
    CDlg1->setObjectName(u"CDlg1"_s);
    // A font chosen in an earlier dialog becomes the starting font; otherwise font_ stays empty,
    // meaning the default font.
    if (textDialogFont().chosen)
        font_ = textDialogFont().font;
    // Opens the font chooser at the current font, or at a default QFont when none is chosen.
    // Accepting stores the font both here and in the process-wide choice, so later dialogs start
    // with it; cancelling changes neither.
    connect(Command2, &QPushButton::clicked, this, [this] {
        CDlg1->setCurrentFont(font_.value_or(QFont()));
        if (CDlg1->exec() == QDialog::Accepted) {
            font_ = CDlg1->selectedFont();
            textDialogFont().chosen = true;
            textDialogFont().font = *font_;
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] { confirm(); });
    ApplyWindowTexts(this, SetTextsTextInput());
    adjustSize();
    CentreOnScreen(this);
}

// Refuses to close while the text holds the separator: it shows the message and leaves the dialog
// open for editing.
void TextInputDialog::confirm()
{
    // "~" separates the fields of the stored text.
    if (Text1->toPlainText().contains(u'~')) {
        messageBox(MsgTextSeparator);
        return;
    }
    accept();
}

// With an empty start, the box keeps what it already holds and font_ is reset to the shared chosen
// font, if there is one. With a text, that text replaces the box and the font comes from the start
// alone: no font name means the default font, and a size of 0 or below keeps QFont's default point
// size.
void TextInputDialog::startFrom(const FreeTextChoice& start)
{
    if (start.text.empty()) {
        font_.reset();
        if (textDialogFont().chosen)
            font_ = textDialogFont().font;
        return;
    }
    Text1->setPlainText(QString::fromStdString(start.text));
    font_.reset();
    if (!start.fontName.empty()) {
        QFont f(QString::fromStdString(start.fontName));
        f.setBold(start.bold);
        f.setItalic(start.italic);
        if (start.size > 0)
            f.setPointSizeF(start.size);
        font_ = f;
    }
}

// Without a font, fontName stays empty and bold, italic and size keep the FreeTextChoice defaults.
// A font sized in pixels reports pointSizeF as -1, so its size is given as 0.
FreeTextChoice TextInputDialog::choice() const
{
    FreeTextChoice c;
    c.text = Text1->toPlainText().toStdString();
    if (font_) {
        c.fontName = font_->family().toStdString();
        c.bold = font_->bold();
        c.italic = font_->italic();
        c.size = font_->pointSizeF() > 0 ? font_->pointSizeF() : 0;
    }
    return c;
}

// ---- bar-number style ---------------------------------------------------

QStringList BarNumberIntervals()
{
    // The list index is the stored interval, from 0 (every bar) to 7.
    return {u"显示所有"_s, u"隔一显示"_s, u"隔二显示"_s, u"隔三显示"_s,
            u"隔四显示"_s, u"隔五显示"_s, u"隔六显示"_s, u"行首显示"_s};
}

BarNumberStyleDialog::BarNumberStyleDialog(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, u"小节号风格"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Check2 = named<QCheckBox>(this, u"Check2"_s);
    Check1 = named<QCheckBox>(this, u"Check1"_s);
    Combo1 = named<QComboBox>(this, u"Combo1"_s);
    Combo1->addItems(BarNumberIntervals());
    Combo1->setPlaceholderText(BarNumberComboHint());
    Combo1->setCurrentIndex(-1);  // the choice is not shown again
    layout->addWidget(Check2);
    layout->addWidget(Check1);
    layout->addWidget(Combo1);
    ApplyWindowTexts(this, SetTextsBarNumberStyle());
    // shown must equal 1 exactly for the box to be ticked, while boxed counts any nonzero value.
    Check2->setChecked(barNumberStyle().shown == 1);
    Check1->setChecked(programOptions().barNumberBoxed != 0);
    connect(Check2, &QCheckBox::clicked, this, [](bool on) { barNumberStyle().shown = on ? 1 : 0; });
    connect(Check1, &QCheckBox::clicked, this, [](bool on) { programOptions().barNumberBoxed = on ? 1 : 0; });
    // The range check keeps the stored interval within the eight list entries.
    connect(Combo1, &QComboBox::activated, this, [](int index) {
        if (index >= 0 && index <= 7)
            barNumberStyle().interval = index;
    });
    setMinimumWidth(220);
    adjustSize();
    CentreOnScreen(this);
}

// ---- page number --------------------------------------------------------

std::optional<long> PageNumberFromText(const QString& text)
{
    // The number at the start: blanks, a sign, digits, a fraction.
    int i = 0;
    // Reads a leading number by hand, and only ASCII digits count. For example "  -12.7x" collects
    // "-12.7", which rounds to -13.
    const int n = static_cast<int>(text.size());
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    QString number;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        number += text[i++];
    bool digits = false;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        number += text[i++];
        digits = true;
    }
    if (i < n && text[i] == u'.') {
        number += text[i++];
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            number += text[i++];
            digits = true;
        }
    }
    // A text with no digit at all, such as "", "abc" or "-.", gives 0 and not nothing.
    if (!digits)
        return 0L;
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A number that does not parse, or that overflows to infinity, is treated as out of range.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);  // halves to the even neighbour
    // The bounds are checked after rounding. So 2147483647.4 passes as 2147483647, while
    // 2147483647.6 rounds to 2147483648 and fails.
    if (rounded < static_cast<double>(INT32_MIN) || rounded > static_cast<double>(INT32_MAX))
        return std::nullopt;
    return static_cast<long>(rounded);
}

QString PageNumberRangeMessage()
{
    return u"页码必须在 -2147483648 到 2147483647 之间。"_s;
}

PageNumberDialog::PageNumberDialog(QWidget* parent) : QDialog(parent)
{
    fixedDialog(this, u"指定页码"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Label1 = named<QLabel>(this, u"Label1"_s);
    Label1->setWordWrap(true);
    Label1->setFixedWidth(300);
    Text1 = named<QLineEdit>(this, u"Text1"_s);
    // The box starts at 0, matching value_.
    Text1->setText(u"0"_s);
    auto* buttons = new QHBoxLayout;
    OKButton = named<QPushButton>(this, u"OKButton"_s);
    CancelButton = named<QPushButton>(this, u"CancelButton"_s);
    OKButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addWidget(Label1);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    ApplyWindowTexts(this, SetTextsPageNumber());
    // Reserves the height that the wrapped text needs at the fixed 300-pixel width.
    Label1->setMinimumHeight(Label1->heightForWidth(300));
    // Each edit updates value_ while the text is in range. A text out of range leaves the last
    // in-range number in place.
    connect(Text1, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const std::optional<long> v = PageNumberFromText(text))
            value_ = *v;
    });
    // OK parses the text again. Out of range, it shows the message and keeps the dialog open;
    // otherwise it stores the number and closes.
    connect(OKButton, &QPushButton::clicked, this, [this] {
        const std::optional<long> v = PageNumberFromText(Text1->text());
        if (!v) {
            messageBox(PageNumberRangeMessage().toStdString());
            return;
        }
        value_ = *v;
        accept();
    });
    // Only this button zeroes value_. Closing the window with its close box keeps the last
    // in-range number.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        value_ = 0;
        reject();
    });
    adjustSize();
    CentreOnScreen(this);
}

// ---- openers ------------------------------------------------------------

void ShowCreditsDialog(QWidget* parent)
{
    // Redraws only after OK, since only OK writes the header.
    CreditsDialog dialog(parent);
    if (dialog.exec() == QDialog::Accepted)
        RequestRedraw();
}

namespace {

// The text dialog between uses: one with a parent is kept hidden and goes
// with its parent. Without a parent nothing would delete it once the
// application is gone, so such a dialog lives for one use and the text typed
// last is kept instead.
struct KeptTextInput {
    // The QPointer turns null once the dialog is deleted, including when its parent deletes it, so
    // the checks below see a gone dialog as absent.
    QPointer<TextInputDialog> dialog;
    QString lastText;
};

}  // namespace

std::optional<FreeTextChoice> ShowTextInputDialog(const FreeTextChoice& start, int x, int y, QWidget* parent)
{
    KeptTextInput& state = processState<KeptTextInput>();
    QPointer<TextInputDialog>& kept = state.dialog;
    // A kept dialog that belongs to another parent is deleted and rebuilt, so the kept dialog
    // always matches the parent of this call.
    if (kept && kept->parent() != parent)
        delete kept.data();
    if (!kept)
        kept = new TextInputDialog(parent ? QString() : state.lastText, parent);
    TextInputDialog* dialog = kept;
    dialog->startFrom(start);
    // A negative x keeps the dialog where it is, centred when it was first built.
    if (x >= 0)
        dialog->move(x, y);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The close box ends the dialog: the next use starts empty.
    const FreeTextChoice c = accepted ? dialog->choice() : FreeTextChoice{};
    // Parentless dialogs are deleted after every use, and any dialog after a close-box exit.
    // lastText then holds the accepted text, or an empty one after cancelling, to seed the next
    // parentless dialog.
    if (!parent || !accepted) {
        state.lastText = QString::fromStdString(c.text);
        delete dialog;
    }
    // An accepted but empty text counts as no choice.
    if (!accepted || c.text.empty())
        return std::nullopt;
    return c;
}

void ShowBarNumberStyleDialog(QWidget* parent)
{
    BarNumberStyleDialog dialog(parent);
    dialog.exec();
    // Redraws after any close, since each click already stored its value.
    RequestRedraw();
}

long ShowPageNumberDialog(QWidget* parent)
{
    PageNumberDialog dialog(parent);
    dialog.exec();
    // The last in-range number, or 0 after Cancel.
    return dialog.value();
}

}  // namespace sonorel
