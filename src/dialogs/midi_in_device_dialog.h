#pragma once
// The MIDI input device dialog "MIDI输入设备选择": the input ports in system
// order, one preselected, and only 确定. It stays above the other windows.
// When the list is empty it says why (no MIDI system, no port).

#include <QDialog>
#include <optional>

#include "platform/midi_in.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace sonorel {

class MidiInDeviceDialog : public QDialog {
public:
    MidiInDeviceDialog(const MidiInPortList& list, int preselected, QWidget* parent = nullptr);

    // The entry selected when 确定 was pressed; nothing otherwise.
    std::optional<int> choice() const { return choice_; }

    QListWidget* lstIn;
    QPushButton* cmdOK;
    QLabel* reason;

private:
    std::optional<int> choice_;
};

// Shows the restart-advice box, then the dialog, modally.
std::optional<int> AskMidiInDevice(const MidiInPortList& list, int preselected);

// Connects the MIDI-keyboard switch to the MIDI input and its dialog.
void InstallMidiKeyboardInput();

}  // namespace sonorel
