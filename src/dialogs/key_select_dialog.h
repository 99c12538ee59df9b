#pragma once
// "选择调性": fifteen buttons, one per key of numbered notation, from "1=C"
// to seven sharps or flats. The chosen key code (semitones above B-flat)
// goes, when the dialog closes by any route, to the key tool
// (keyDialogValues().ChosenKeyCode) or, when keyDialogTarget is 1, to the
// key of keyboard transcription. Closing without a choice gives C (2).

#include <QDialog>
#include <array>

class QPushButton;

namespace sonorel {

class KeySelectDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeySelectDialog(QWidget* parent = nullptr);

    static constexpr int keyCount = 15;
    // Semitones above C of each button.
    static constexpr std::array<int, keyCount> semitones = {-1, 7, 6, 2, 1, 9, 8, 4, 3, -1, -2, 6, 5, 1, 0};

    std::array<QPushButton*, keyCount> Command1{};
    QPushButton* Command2 = nullptr;

    int chosenKey() const { return chosenKey_; }
    void done(int result) override;

private:
    int chosenKey_ = 2;
    bool stored_ = false;
};

// Shows the dialog modally and stores the key it leaves.
void ShowKeySelectDialog(QWidget* parent = nullptr);

}  // namespace sonorel
