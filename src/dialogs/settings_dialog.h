#pragma once
// The settings-and-information dialog "设   置  与  信  息": per voice the
// instrument (with a preview), percussion or normal, playing style, volume
// and staff grouping, the drum key of each staff row for percussion voices;
// the score's metre, tempo, octave shift and beat accents; and a bar
// chooser that stores all of these as a section taking effect from a bar.
//
// Every control writes the live settings at once; there is no OK or
// Cancel. The dialog is modeless while the main window is hidden. Its
// controls carry the names the rest of the program and the tests use
// (array members "Name_index").

#include <QWidget>
#include <array>

#include "edit/settings_session.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;

namespace sonorel {

class DrumEditor;

class SettingsDialog : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDialog(QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // The load: texts, the chooser's maximum, centring, bar 0 (which loads
    // record 0 into the live settings) and the fill.
    void load();
    // Shows every control from the live settings and selects voice 0.
    void 初始化OPENDLG();

    // Handlers other code calls.
    void selectVoice(int v);            // a voice option chosen
    void SSPanel1_Click(int v);       // a voice's percussion button
    void 刷新打击乐器号();   // percussion programs back to 35, captions renewed
    void 绘制鼓设置线();     // draws the drum editor's staff again
    void toggleStyle(int v);            // a voice's playing-style button
    void setChooser(int bar);           // the bar chooser moved (runs the position change)
    void storeSection();                // "生效"
    void clearSection();                // "清除"
    void goEarlier();                   // "向左"
    void goLater();                     // "向右"

    const SettingsSession& session() const { return session_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void positionChanged(int bar);
    void setMelodicMode(bool melodic);
    void applyListMode();
    void showVoiceCaptions(int v);
    void melodicChosen(int row);
    void percussionChosen(int row);
    void drumRowChanged(int row);
    void enableBeatSliders();
    int drumRow() const;

    SettingsSession session_;

public:
    std::array<QRadioButton*, 16> SSOption1{};
    std::array<QPushButton*, 16> SSPanel1{};
    std::array<QLabel*, 16> SSPanel2{};
    std::array<QPushButton*, 16> SSPanel3{};
    std::array<QCheckBox*, 16> Check1{}, Check2{}, Check3{};
    std::array<QSlider*, 16> VScroll8{}, VScroll1{};
    std::array<QLabel*, 16> Label15{}, Label13{}, Label6{}, Label12{};
    QSlider *VScroll3 = nullptr, *VScroll5 = nullptr, *VScroll6 = nullptr, *VScroll2 = nullptr;
    QLabel *Label11 = nullptr, *Label8 = nullptr, *Label10 = nullptr, *Label9 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command5 = nullptr, *Command6_0 = nullptr, *Command7 = nullptr;
    QCheckBox* Check4 = nullptr;
    QListWidget *List1 = nullptr, *List2 = nullptr;
    DrumEditor* Picture1 = nullptr;
    QSlider* VScroll7 = nullptr;
    QLabel* Label17 = nullptr;
};

// The one settings dialog of the program.
// The dialog when it is loaded, else nullptr.
SettingsDialog* LoadedSettingsDialog();
// The dialog, loaded (created and filled) when it was not.
SettingsDialog& SettingsDialogInstance();
// Chooser to bar 0, the load, and shown without waiting.
void OpenSettingsDialog();
// Closes and deletes the dialog while the program ends (closing = 1).
void UnloadSettingsDialog();

}  // namespace sonorel
