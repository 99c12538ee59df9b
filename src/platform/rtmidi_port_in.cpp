/*
 * Input back end over RtMidi. listPorts() and open() try each reachable system in turn through
 * rtmidi::connect, and open() keeps the first connection that has a port matching the name.
 * RtMidi's thread then passes each message through onMessage to the stored Deliver. The Impl mutex
 * guards the open connection, its port name and the callback; close() takes them out under the
 * mutex and shuts the port outside it.
 */
#include "platform/rtmidi_port_in.h"

#include <rtmidi/RtMidi.h>

#include "platform/rtmidi_connect.h"

#include <cstdlib>
#include <mutex>

#include "platform/rtmidi_port_out.h"

namespace sonorel {
namespace {

using rtmidi::clientName;
using rtmidi::collectError;
using rtmidi::systems;

// Receives the Deliver installed with the port; RtMidi's time stamp is dropped, and empty messages
// are not passed on.
void onMessage(double, std::vector<unsigned char>* message, void* data)
{
    auto* deliver = static_cast<MidiInBackend::Deliver*>(data);
    if (message && !message->empty() && *deliver)
        (*deliver)(message->data(), message->size());
}

}  // namespace

struct RtMidiInBackend::Impl {
    mutable std::mutex mutex;
    std::unique_ptr<RtMidiIn> in;
    std::string opened;
    std::string errors;
    // Lives as long as the port is open: RtMidi's thread reads it.
    std::unique_ptr<Deliver> deliver;
};

RtMidiInBackend::RtMidiInBackend() : d_(std::make_unique<Impl>()) {}

RtMidiInBackend::~RtMidiInBackend()
{
    // Stops RtMidi's thread before Impl, and the Deliver that thread points to, are destroyed.
    close();
}

MidiInPortList RtMidiInBackend::listPorts()
{
    MidiInPortList list;
    for (RtMidi::Api api : systems()) {
        std::vector<std::string> names;
        // The connection is dropped at once; only its port names and any reason it failed are
        // kept.
        rtmidi::connect<RtMidiIn>(api, list.message, names);
        list.ports.insert(list.ports.end(), names.begin(), names.end());
    }
    if (list.ports.empty() && list.message.empty())
        list.message = "没有 MIDI 输入端口。";
    return list;
}

bool RtMidiInBackend::open(const std::string& name, Deliver deliver, std::string& error)
{
    // Any port already open is closed first, so a failed open leaves the back end closed.
    close();
    if (name.empty()) {
        error = "没有选择 MIDI 输入端口。";
        return false;
    }
    std::string problems;
    bool anySystem = false;
    for (RtMidi::Api api : systems()) {
        std::vector<std::string> names;
        std::unique_ptr<RtMidiIn> in = rtmidi::connect<RtMidiIn>(api, problems, names);
        if (!in)
            continue;
        anySystem = true;
        const int index = findPortByName(names, name);
        if (index < 0)
            continue;
        // A heap copy gives RtMidi a stable address to hand back to onMessage for as long as the
        // port stays open.
        auto callback = std::make_unique<Deliver>(deliver);
        std::string errors;
        try {
            in->setErrorCallback(&collectError, &errors);
            // Makes RtMidi drop sysex, timing and active-sensing messages before they reach
            // onMessage.
            in->ignoreTypes(true, true, true);
            in->setCallback(&onMessage, callback.get());
            in->openPort(static_cast<unsigned>(index), std::string(clientName) + " input");
        } catch (const RtMidiError& e) {
            errors = e.getMessage();
        }
        if (!in->isPortOpen()) {
            try {
                // Unhooks the callback before `callback` is freed when the loop moves on.
                in->cancelCallback();
            } catch (...) {
            }
            problems += rtmidi::portProblemText(names[static_cast<std::size_t>(index)], true) + "\n";
            continue;
        }
        std::lock_guard lock(d_->mutex);
        // Later errors go to d_->errors, which outlives this call, while the local `errors` ends
        // here.
        in->setErrorCallback(&collectError, &d_->errors);
        d_->in = std::move(in);
        d_->deliver = std::move(callback);
        d_->opened = names[static_cast<std::size_t>(index)];
        return true;
    }
    // anySystem tells a missing port, where some system answered, from having no MIDI service at
    // all; the reasons from each system follow.
    error = anySystem ? "找不到 MIDI 输入端口：" + name + "\n" + problems
                      : "系统没有可用的 MIDI 服务（ALSA 音序器或 JACK）。\n" + problems;
    return false;
}

void RtMidiInBackend::close()
{
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<Deliver> deliver;
    {
        std::lock_guard lock(d_->mutex);
        in = std::move(d_->in);
        deliver = std::move(d_->deliver);
        d_->opened.clear();
    }
    if (in) {
        try {
            in->cancelCallback();
            in->closePort();
        } catch (...) {
        }
    }
    // The port is closed before the callback data goes.
    in.reset();
}

bool RtMidiInBackend::isOpen() const
{
    std::lock_guard lock(d_->mutex);
    return d_->in != nullptr;
}

std::string RtMidiInBackend::openedPort() const
{
    std::lock_guard lock(d_->mutex);
    return d_->opened;
}

std::unique_ptr<MidiInBackend> makeSystemMidiInBackend()
{
    return std::make_unique<RtMidiInBackend>();
}

}  // namespace sonorel
