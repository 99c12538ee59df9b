#pragma once
// Four small dialogs that set a few values and close:
//  - "设置作曲、作词": composer, lyricist and title of the piece (OK writes,
//    Cancel changes nothing; the default prefixes only fill the boxes);
//  - "请输入文本": a free text with its font, for the text tool;
//  - "小节号风格": whether bar numbers show, boxed or not, and how often,
//    each stored as it is clicked;
//  - "打印前设置": the number added to every printed page number.

#include <QDialog>
#include <QFont>
#include <optional>

#include "model/score_dialog_hooks.h"

class QCheckBox;
class QComboBox;
class QFontDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace sonorel {

class CreditsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreditsDialog(QWidget* parent = nullptr);
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;  // composer, lyricist, title
    QPushButton *Command1 = nullptr, *Command2 = nullptr;             // OK, Cancel
};

// The font the text tool uses, chosen in the text dialog; it outlives the dialog.
struct TextDialogFont {
    bool chosen = false;
    QFont font;
};
TextDialogFont& textDialogFont();

// OK only hides the dialog: the text tool keeps one and shows it again with
// the text typed last (ShowTextInputDialog); the close box ends it.
class TextInputDialog : public QDialog {
    Q_OBJECT
public:
    explicit TextInputDialog(const QString& existing, QWidget* parent = nullptr);
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;  // OK
    QPushButton* Command2 = nullptr;  // font
    QFontDialog* CDlg1 = nullptr;

    // The next use: a start with a text shows that text in its own font;
    // an empty one keeps the text as it is, in the font chosen last.
    void startFrom(const FreeTextChoice& start);
    // The text and font, once OK has accepted the text.
    FreeTextChoice choice() const;

private:
    void confirm();

    std::optional<QFont> font_;  // none: the default font
};

// The message when a free text holds the separator "~".
inline constexpr const char* MsgTextSeparator = "文本中不能含有“~”字符，请改用其他字符。";

class BarNumberStyleDialog : public QDialog {
    Q_OBJECT
public:
    explicit BarNumberStyleDialog(QWidget* parent = nullptr);
    QCheckBox* Check2 = nullptr;  // shown
    QCheckBox* Check1 = nullptr;  // boxed
    QComboBox* Combo1 = nullptr;  // interval
};

// The eight entries of the bar-number interval list.
QStringList BarNumberIntervals();

class PageNumberDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageNumberDialog(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The number in force: the last one the box held within range; 0 after Cancel.
    long value() const { return value_; }

private:
    long value_ = 0;
};

// The number at the start of a text, rounded half to even ("2.5" 2, "3.5" 4,
// "12abc" 12, "" 0); nothing when it lies outside the 32-bit range.
std::optional<long> PageNumberFromText(const QString& text);
QString PageNumberRangeMessage();

// Openers, each modal.
void ShowCreditsDialog(QWidget* parent = nullptr);
// The text dialog is kept from use to use (one per parent) until its close
// box ends it; the next use then starts with an empty text.
std::optional<FreeTextChoice> ShowTextInputDialog(const FreeTextChoice& start, int x, int y,
                                                  QWidget* parent = nullptr);
void ShowBarNumberStyleDialog(QWidget* parent = nullptr);
long ShowPageNumberDialog(QWidget* parent = nullptr);

}  // namespace sonorel
