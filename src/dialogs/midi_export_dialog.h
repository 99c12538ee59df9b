#pragma once
// "转换MIDI": the texts of an exported MIDI file's first track: the work's
// title, a copyright text and extra information. Each box holds fewer bytes
// (GB18030) than its limit: 101 for the copyright (the file adds a 24-byte
// banner), 126 for the title and the extra information, so every length the
// file carries stays below 128. A change that reaches the limit, typed,
// pasted or set, puts back the box's last accepted text.
//
// OK stores the three texts in the score and closes the dialog (accepted);
// the caller then asks for the file. Cancel stores nothing.

#include <QDialog>
#include <array>
#include <functional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sonorel {

class MidiExportDialog : public QDialog {
    Q_OBJECT
public:
    // Box indices: 0 copyright, 1 title, 2 extra information.
    static constexpr std::array<int, 3> byteLimit = {101, 126, 126};

    explicit MidiExportDialog(QWidget* parent = nullptr);

    // Texts, centring, and the boxes filled from the score.
    void load();

    std::array<QPlainTextEdit*, 3> txtNote{};
    std::array<QLabel*, 3> Label1{};
    QPushButton* Command1 = nullptr;  // OK
    QPushButton* Command2 = nullptr;  // Cancel
    QPushButton* Command3 = nullptr;  // stereo

    // What the stereo button does (the stereo dialog); empty: nothing.
    std::function<void()> showStereo;

private:
    void fitButtons();
    void boxChanged(int box);
    void accept() override;
};

// The GB18030 byte count of a UTF-8 text.
std::size_t Gb18030Length(const std::string& utf8);

}  // namespace sonorel
