#pragma once
// "行属性设置": the properties of one score line (its kind: normal, hidden,
// text line or interlude line; extra spacing below, brace or grouping mark,
// forced single-line brace, the label drawn at its start), and the removal
// of its voice from every system.
//
// The edits go into a working copy that starts equal to the line's record
// in every field (so a kind or spacing no control can show is kept unless
// changed) and is written back when the dialog closes by any route, except
// after a voice was removed: the lines have moved, and the dialog closes
// without writing. Line records are not part of the cell undo steps.

#include <QDialog>
#include <string>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace sonorel {

class LineSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // `line` is the grid line shown beside button `commandIndex`.
    LineSettingsDialog(int commandIndex, long line, QWidget* parent = nullptr);

    // The placeholder standing in the label box when the label is empty.
    static QString placeholder();

    QRadioButton* Option1_0 = nullptr;  // normal
    QRadioButton* Option1_1 = nullptr;  // hidden
    QRadioButton* Option1_2 = nullptr;  // text line
    QRadioButton* Option1_3 = nullptr;  // interlude line
    QScrollBar* VScroll1 = nullptr;     // extra spacing, -600..600
    QLabel* Label3 = nullptr;           // its value
    QCheckBox* Check2_0 = nullptr;      // group one (1)
    QCheckBox* Check1_0 = nullptr;      // group two (2)
    QCheckBox* Check3_0 = nullptr;      // piano brace (3)
    QCheckBox* Check4 = nullptr;        // forced single-line brace
    QLineEdit* Text1 = nullptr;         // label
    QPushButton* Command1 = nullptr;    // remove the voice
    QPushButton* Command2 = nullptr;    // close

    void done(int result) override;

private:
    void braceClicked(QCheckBox* box, int kind);
    void removeVoice();

    int commandIndex_;
    long line_;
    // The working copy.
    int kind_ = 0, spacing_ = 0, brace_ = 0, single_ = 0;
    std::string label_;
    bool voiceRemoved_ = false;
    bool closed_ = false;
    QButtonGroup* kinds_ = nullptr;
};

// The question before a voice is removed, and its title.
QString RemoveVoiceQuestion();
inline constexpr const char* RemoveVoiceTitle = "删除警报";

// Opens the dialog for button `commandIndex` and grid line `line` (nothing
// for a line < 0); redraws when it closed.
void ShowLineSettingsDialog(int commandIndex, long line, QWidget* parent = nullptr);

}  // namespace sonorel
