#pragma once
// "Sonorel向导": the new-score wizard. On a fresh score it sets one of six
// score types (voices, grouping, percussion), a layout style, the automatic
// bars per line and the credits, and leads to the settings dialog and the
// layout centre. Every choice acts at once; there is no cancel, and the
// close box keeps what was chosen.

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sonorel {

// 1 while the wizard waits, hidden, for the settings dialog it opened.
int& wizardState();

// What the wizard needs of editing and of the windows.
struct WizardHooks {
    // Converts the score from one voice count to another (undo rings emptied).
    std::function<bool(double oldCount, int newCount)> convertVoiceCount;
    // Opens the settings dialog for the current voices and returns when it
    // has closed (the main window hidden meanwhile).
    std::function<void()> runSettingsDialog;
    // The layout centre, modal.
    std::function<void()> showLayoutCentre;
    // Test runs of the real program: close the wizard as soon as it shows.
    bool closeAtOnce = false;
};
WizardHooks& wizardHooks();

class NewScoreWizard : public QDialog {
    Q_OBJECT
public:
    explicit NewScoreWizard(QWidget* parent = nullptr);

    // The result of exec() when "设定音色及节拍" handed over to the settings dialog.
    static constexpr int HandedOver = 2;

    std::array<QRadioButton*, 6> Option1{};
    QRadioButton* Option3 = nullptr;  // style 1
    QRadioButton* Option4 = nullptr;  // style 2
    QComboBox* Combo1 = nullptr;
    QLineEdit* Text4 = nullptr;  // title
    QLineEdit* Text1 = nullptr;  // composer
    QLineEdit* Text2 = nullptr;  // lyricist
    QPushButton* Command1 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* Label1 = nullptr;

    void chooseScoreType(int index);
    void confirm();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// The combo's items; item i sets barsPerLine i - 1, and the choice then
// stands for later scores too (barSpacingPicked). Until one is picked the
// bar lines follow the metre.
QStringList WizardBarItems();
inline constexpr const char* WizardKeyAdvice =
    "进入编辑状态后，请点击第二排第七个按钮，选择合适的调性后，点击在相应声部即可。";
inline constexpr const char* WizardNoTitleAdvice =
    "曲名没有设置，请进入随心设置->设置作曲作词曲名中 进行设置。 ";
inline constexpr const char* WizardNoTitle = "曲名没有设置";

// The wizard's load: a redraw, the ordinary layout style, one numbered voice,
// no grouping.
void PrepareWizardScore();
// The score title from the title box's text.
std::string WizardTitle(const QString& text, bool& advise);

// Shows the wizard modally; returns when it closed for good (OK or close
// box), after any round trips to the settings dialog.
void RunNewScoreWizard(QWidget* parent = nullptr);

}  // namespace sonorel
