#pragma once
// The import options dialog "选择MIDI特性": it shows the key and metre the
// file holds and the tempo of its music (the one in force at its first
// note), and lets the user choose a key, a metre, a tempo and a start beat
// for this one import. Only an item picked from a list counts; a box left
// at "缺省" leaves its choice at 0 (the file's).

#include <QDialog>

#include "midiin/midi_import_state.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace sonorel {

class MidiImportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    MidiImportOptionsDialog(const MidiImportInfo& info, int tempo, ImportOptions& options,
                            QWidget* parent = nullptr);

    // Refills the start-beat box with the beats 1..n (" 1", " 2", ...).
    void 改变起始(int n);

    QLabel* Label1;  // 选择调性
    QLabel* Label2;  // 选择节拍
    QLabel* Label3;  // 选择速度
    QLabel* Label4;  // the tempo of the music
    QLabel* Label5;  // the file's key
    QLabel* Label6;  // the file's metre
    QLabel* Label7;  // not used
    QLabel* Label8;  // 起始拍
    QComboBox* Combo1;  // key
    QComboBox* Combo2;  // metre
    QComboBox* Combo3;  // tempo
    QComboBox* Combo4;  // start beat
    QPushButton* Command1;  // 开始读取

private:
    void pickKey(int index);
    void pickMetre(int index);
    void pickTempo(int index);
    void pickStartBeat(int index);

    ImportOptions& options_;
};

// The texts of the dialog.
void SetTextsMidiImportOptions(MidiImportOptionsDialog& dialog);

// A number as the dialog writes it: a blank in front of a number that is not negative.
QString NumberWithSignPlace(int n);

}  // namespace sonorel
