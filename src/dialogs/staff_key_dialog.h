#pragma once
// The staff key dialog: a clef (seven picture buttons), a number of sharps
// or flats (a list of fifteen) and whether the key applies to the following
// lines too. Every choice is stored at once in keyDialogValues(); the key
// tool reads them at its next click. There is no OK button: the close box
// closes.

#include <QDialog>
#include <array>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace sonorel {

class StaffKeyDialog : public QDialog {
    Q_OBJECT
public:
    explicit StaffKeyDialog(QWidget* parent = nullptr);

    static constexpr int firstClefButton = 10;
    static constexpr int clefButtonCount = 7;
    // Members 10..16 of the clef-button array.
    std::array<QPushButton*, clefButtonCount> Command1{};
    QListWidget* List1 = nullptr;
    QCheckBox* Check1 = nullptr;
};

// The fifteen items of the key list, seven sharps first.
QStringList StaffKeyListItems();

void ShowStaffKeyDialog(QWidget* parent = nullptr);

}  // namespace sonorel
