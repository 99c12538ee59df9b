/*
 * Lists the MIDI input ports of a MidiInPortList with a single OK button and reports the chosen
 * row through choice(). AskMidiInDevice first shows the restart message, then runs the dialog
 * modally under DialogOwner(). InstallMidiKeyboardInput plugs AskMidiInDevice into
 * midiInServices().askDevice and the open and close functions into the keyboard hooks.
 */
#include "dialogs/midi_in_device_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/window_text_apply.h"
#include "midiin/midi_input_session.h"
#include "model/midi_keyboard_hooks.h"
#include "platform/dialog_owner.h"
#include "platform/message_box.h"
#include "uitext/messages.h"
#include "uitext/midi_window_texts.h"

namespace sonorel {

MidiInDeviceDialog::MidiInDeviceDialog(const MidiInPortList& list, int preselected, QWidget* parent)
    : QDialog(parent)
{
    setObjectName("frmDevCap");
    // No close box and no cancel: 确定 is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    lstIn = new QListWidget(this);
    lstIn->setObjectName("lstIn");
    reason = new QLabel(this);
    reason->setObjectName("reason");
    reason->setWordWrap(true);
    // Plain text, so markup in a port message is shown literally.
    reason->setTextFormat(Qt::PlainText);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    layout->addWidget(lstIn);
    layout->addWidget(reason);
    layout->addWidget(cmdOK);
    ApplyWindowTexts(this, SetTextsMidiDevices());
    for (const std::string& name : list.ports)
        lstIn->addItem(QString::fromStdString(name));
    // With no ports, the list's message is shown, or a fixed no-port text when that message is
    // empty; otherwise the label is hidden.
    if (list.ports.empty())
        reason->setText(QString::fromStdString(list.message.empty() ? std::string("没有 MIDI 输入端口。")
                                                                    : list.message));
    else
        reason->hide();
    // A preselection outside the list leaves no current row.
    if (preselected >= 0 && preselected < lstIn->count())
        lstIn->setCurrentRow(preselected);
    resize(360, 240);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        const int row = lstIn->currentRow();
        // With no row selected the choice stays empty, so 确定 then returns nothing.
        if (row >= 0)
            choice_ = row;
        accept();
    });
}

std::optional<int> AskMidiInDevice(const MidiInPortList& list, int preselected)
{
    messageBox(messages().MsgRestartForMidiIn.toStdString());
    MidiInDeviceDialog dialog(list, preselected, DialogOwner());
    dialog.exec();
    // Read after exec() returns: a row only when 确定 was pressed with a row selected.
    return dialog.choice();
}

void InstallMidiKeyboardInput()
{
    midiInServices().askDevice = [](const MidiInPortList& list, int preselected) {
        return AskMidiInDevice(list, preselected);
    };
    MidiKeyboardHooks& h = midiKeyboardHooks();
    h.openInput = [] { return OpenMidiKeyboardInput(); };
    h.closeInput = [] { CloseMidiKeyboardInput(); };
}

}  // namespace sonorel
