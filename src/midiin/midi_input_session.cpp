/*
 * Runs the live MIDI keyboard input. A process-wide session holds the open input, whose callback
 * only queues a delivery. DeliverMidiKeyboardEvents then drains the events one at a time into
 * MidiNoteEvent. Opening first closes any input, loads the stored device choice and, with no name
 * stored, asks for a device and saves it. The alive token, replaced on every close, makes a
 * delivery queued for an ended session do nothing. MidiInServices entries, when set, take over
 * posting, messages, the backend and the device question.
 */
#include "midiin/midi_input_session.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "midiin/midi_keyboard_entry.h"
#include "midiin/midi_port_ini.h"
#include "model/process_state.h"
#include "model/toolbar_model.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/rtmidi_port_in.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

struct Session {
    std::unique_ptr<MidiIn> in;
    // Guards the posted delivery against a session that ended meanwhile.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    // Closes the input still open when the process state is destroyed.
    ~Session()
    {
        if (in)
            in->close();
    }
};

Session& session()
{
    return processState<Session>();
}

void post(std::function<void()> fn)
{
    // A posting service takes precedence; otherwise the call is queued on the Qt application's
    // event loop.
    if (midiInServices().postToUi) {
        midiInServices().postToUi(std::move(fn));
        return;
    }
    // With no application instance, the delivery is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void show(const std::string& text)
{
    if (midiInServices().showMessage)
        midiInServices().showMessage(text);
    else
        messageBox(text);
}

std::unique_ptr<MidiInBackend> makeBackend()
{
    if (midiInServices().makeBackend)
        return midiInServices().makeBackend();
    return makeSystemMidiInBackend();
}

bool validIndex(int index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

// The device question: the list, the preselection, the choice stored.
void askAndStore()
{
    MidiInDeviceState& d = midiInDeviceState();
    std::unique_ptr<MidiInBackend> backend = makeBackend();
    const MidiInPortList list = backend->listPorts();
    // The backend is only needed for listing, so it is released before the question is asked.
    backend.reset();
    const int preselected = PreselectMidiInPort(list.ports, d.MidiInDeviceName, d.MidiInPreviousId);
    // An empty list gives -1, which is stored as NoMidiInDevice.
    d.MidiInDeviceId = validIndex(preselected, list.ports.size()) ? preselected : NoMidiInDevice;
    std::optional<int> chosen;
    if (midiInServices().askDevice)
        chosen = midiInServices().askDevice(list, preselected);
    if (!chosen || !validIndex(*chosen, list.ports.size())) {
        // Closed by the window manager, or an empty list: the stored choice stays.
        LoadMidiInChoice();
        return;
    }
    d.MidiInDeviceId = *chosen;
    d.MidiInDeviceName = list.ports[static_cast<std::size_t>(*chosen)];
    std::string error;
    if (!SaveMidiIni(*chosen, list.ports, &error))
        ShowStatusText("无法保存MIDI输入设备的选择：" + error);
}

}  // namespace

MidiInDeviceState& midiInDeviceState()
{
    return processState<MidiInDeviceState>();
}

MidiInServices& midiInServices()
{
    return processState<MidiInServices>();
}

int PreselectMidiInPort(const std::vector<std::string>& ports, const std::string& rememberedName,
                        int rememberedIndex)
{
    // The order is the remembered name, then the remembered index, then the first port without
    // "Through"/"through", else 0. Example: ["Midi Through Port-0", "USB Keyboard"] with nothing
    // remembered gives 1.
    if (ports.empty())
        return -1;
    if (!rememberedName.empty())
        for (std::size_t i = 0; i < ports.size(); ++i)
            if (ports[i] == rememberedName)
                return static_cast<int>(i);
    if (validIndex(rememberedIndex, ports.size()))
        return rememberedIndex;
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].find("Through") == std::string::npos && ports[i].find("through") == std::string::npos)
            return static_cast<int>(i);
    return 0;
}

void LoadMidiInChoice()
{
    if (std::optional<MidiPortRecord> r = LoadMidiIni()) {
        MidiInDeviceState& d = midiInDeviceState();
        // A stored index outside 0..NoMidiInDevice-1 becomes NoMidiInDevice.
        d.MidiInDeviceId = r->index >= 0 && r->index < NoMidiInDevice ? static_cast<int>(r->index) : NoMidiInDevice;
        d.MidiInDeviceName = r->name;
    }
}

void ChooseMidiInDevice()
{
    LoadMidiInChoice();
    MidiInDeviceState& d = midiInDeviceState();
    // The previous id is kept for askAndStore's preselection before the current one is cleared.
    d.MidiInPreviousId = d.MidiInDeviceId;
    d.MidiInDeviceId = NoMidiInDevice;
    d.MidiInAskDevice = NoMidiInDevice;
    askAndStore();
}

bool OpenMidiKeyboardInput()
{
    // Closing first expires the old alive token and drops the old input.
    CloseMidiKeyboardInput();
    MidiInDeviceState& d = midiInDeviceState();
    LoadMidiInChoice();
    if (d.MidiInDeviceName.empty()) {
        // First use: ask, then open what was chosen.
        d.MidiInAskDevice = NoMidiInDevice;
        d.MidiInDeviceId = NoMidiInDevice;
        askAndStore();
    }
    std::string error;
    if (d.MidiInDeviceName.empty()) {
        error = "没有选择MIDI输入设备。";
    } else {
        Session& s = session();
        // The callback holds only a weak reference, so it never keeps the token alive.
        std::weak_ptr<int> alive = s.alive;
        s.in = std::make_unique<MidiIn>(makeBackend(), currentClock(), [alive] {
            post([alive] {
                if (!alive.expired())
                    DeliverMidiKeyboardEvents();
            });
        });
        if (s.in->open(d.MidiInDeviceName, error))
            return true;
        s.in.reset();
    }
    show(messages().MsgNoMidiInDevice.toStdString());
    ShowStatusText(error);
    return false;
}

void CloseMidiKeyboardInput()
{
    Session& s = session();
    if (!s.in)
        return;
    s.in->close();
    s.in.reset();
    // A new token expires the weak references held by deliveries already queued.
    s.alive = std::make_shared<int>(0);
}

bool MidiKeyboardInputOpen()
{
    return session().in && session().in->isOpen();
}

MidiIn* midiKeyboardInput()
{
    return session().in.get();
}

void DeliverMidiKeyboardEvents()
{
    // One event at a time: an entry routine may end the session.
    while (MidiIn* in = midiKeyboardInput()) {
        std::optional<MidiInEvent> e = in->takeEvent();
        if (!e)
            return;
        // The low byte carries the status, the next the note and the third the velocity. A
        // note-off, or any event of velocity 0, is passed with state -1; every other event is
        // passed with state 1.
        const int kind = e->message & 0xF0;
        const int note = (e->message >> 8) & 0x7F;
        const int velocity = (e->message >> 16) & 0x7F;
        const int state = kind == 0x80 || velocity == 0 ? -1 : 1;
        MidiNoteEvent(e->timeMs, note, velocity, state);
    }
}

}  // namespace sonorel
