/*
 * Output to an external port. probeMidiOutPorts() and openDevice() go through rtmidi::connect for
 * each reachable system, and findPortByName() picks the port in that system's list. sendShort()
 * then uses the open RtMidiOut from any thread. One mutex in Impl serialises sending, opening and
 * closing, so a playback thread never sends on a connection that is being replaced.
 */
#include "platform/rtmidi_port_out.h"

#include <rtmidi/RtMidi.h>

#include "platform/rtmidi_connect.h"

#include <cstdlib>
#include <mutex>

#include "platform/short_message.h"

namespace sonorel {
namespace {

using rtmidi::clientName;
using rtmidi::collectError;
using rtmidi::systems;

}  // namespace

MidiPortProbe probeMidiOutPorts()
{
    MidiPortProbe probe;
    for (RtMidi::Api api : systems()) {
        std::vector<std::string> names;
        // Each connection closes as it goes out of scope; unlike the input list, no default
        // message is added when nothing is found.
        rtmidi::connect<RtMidiOut>(api, probe.message, names);
        probe.ports.insert(probe.ports.end(), names.begin(), names.end());
    }
    return probe;
}

int findPortByName(const std::vector<std::string>& names, const std::string& wanted)
{
    // Without this check, find("") would match at position 0 of every name, and the first port
    // would be chosen.
    if (wanted.empty())
        return -1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == wanted)
            return static_cast<int>(i);
    // For example, with names {"Synth:Synth 128:0"} and wanted "Synth 128:0", there is no exact
    // match, so this search returns 0.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i].find(wanted) != std::string::npos)
            return static_cast<int>(i);
    return -1;
}

struct RtMidiPortOut::Impl {
    std::string portName;
    mutable std::mutex mutex;  // RtMidi sends from one thread at a time
    std::unique_ptr<RtMidiOut> out;
    std::string opened;
    std::string errors;  // collected while the port is open
};

RtMidiPortOut::RtMidiPortOut(std::string portName) : d_(std::make_unique<Impl>())
{
    d_->portName = std::move(portName);
}

// The class is final, so close() reaches this class's sendShort() and closeDevice(), and the port
// is silenced before the connection goes.
RtMidiPortOut::~RtMidiPortOut()
{
    // An external synth keeps sounding what it was told: silence it on the way out.
    close();
}

MidiOutStatus RtMidiPortOut::openDevice()
{
    if (d_->portName.empty())
        return {MidiOutCode::noDevice, "没有选择 MIDI 输出端口。"};
    std::string problems;
    bool anySystem = false;
    for (RtMidi::Api api : systems()) {
        std::vector<std::string> names;
        std::unique_ptr<RtMidiOut> out = rtmidi::connect<RtMidiOut>(api, problems, names);
        if (!out)
            continue;
        anySystem = true;
        int index = findPortByName(names, d_->portName);
        if (index < 0)
            continue;
        std::string errors;
        try {
            out->setErrorCallback(&collectError, &errors);
            out->openPort(static_cast<unsigned>(index), std::string(clientName) + " output");
        } catch (const RtMidiError& e) {
            errors = e.getMessage();
        }
        if (!out->isPortOpen()) {
            problems += rtmidi::portProblemText(names[static_cast<std::size_t>(index)], false) + "\n";
            continue;
        }
        std::lock_guard lock(d_->mutex);
        out->setErrorCallback(&collectError, &d_->errors);
        d_->out = std::move(out);
        d_->opened = names[static_cast<std::size_t>(index)];
        return {};
    }
    // noDriver when no system answered at all; noDevice when systems answered but none had the
    // port or could open it.
    if (!anySystem)
        return {MidiOutCode::noDriver, "系统没有可用的 MIDI 服务（ALSA 音序器或 JACK）。\n" + problems};
    return {MidiOutCode::noDevice, "找不到 MIDI 输出端口：" + d_->portName + "\n" + problems};
}

void RtMidiPortOut::closeDevice()
{
    std::lock_guard lock(d_->mutex);
    // Errors from closePort() are swallowed, so closing always ends with no connection.
    if (d_->out) {
        try {
            d_->out->closePort();
        } catch (...) {
        }
    }
    d_->out.reset();
    d_->opened.clear();
}

bool RtMidiPortOut::isOpen() const
{
    std::lock_guard lock(d_->mutex);
    return d_->out != nullptr;
}

std::string RtMidiPortOut::openedPort() const
{
    std::lock_guard lock(d_->mutex);
    return d_->opened;
}

void RtMidiPortOut::sendShort(std::uint32_t message)
{
    // The message is converted before locking, and one with no wire form returns without touching
    // the mutex.
    std::vector<unsigned char> bytes = shortMessageBytes(message);
    if (bytes.empty())
        return;
    std::lock_guard lock(d_->mutex);
    // Checked under the lock, because closeDevice() may have run since the caller last saw the
    // output open.
    if (!d_->out)
        return;
    try {
        d_->out->sendMessage(&bytes);
    } catch (...) {
        // A port that went away: the message is lost, as with any MIDI cable.
    }
}

}  // namespace sonorel
