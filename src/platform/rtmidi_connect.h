#pragma once
// Opening RtMidi's input or output side on one MIDI system, shared by the
// MIDI input and the MIDI output.

#include <rtmidi/RtMidi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace sonorel::rtmidi {

inline constexpr const char* clientName = "Sonorel";

// Collects RtMidi's warnings and errors instead of letting it print or throw
// (kept short: a port that fails every message must not fill the memory).
inline void collectError(RtMidiError::Type, const std::string& text, void* data)
{
    auto* out = static_cast<std::string*>(data);
    if (out->size() > 2000)
        return;
    if (!out->empty())
        *out += "; ";
    *out += text;
}

// The MIDI systems this build of RtMidi can reach, ALSA first.
inline std::vector<RtMidi::Api> systems()
{
    std::vector<RtMidi::Api> compiled;
    RtMidi::getCompiledApi(compiled);
    std::vector<RtMidi::Api> out;
    for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK})
        for (RtMidi::Api c : compiled)
            if (c == api)
                out.push_back(api);
    return out;
}

// One connection (Side is RtMidiIn or RtMidiOut) to a MIDI system with the
// names of its ports, or nothing with the reason added to `problems`. A JACK
// connection counts only when the server answers with at least one port: the
// JACK back end crashes opening a port with no server behind it, and it
// cannot tell "no server" from "no ports".
template <class Side>
std::unique_ptr<Side> connect(RtMidi::Api api, std::string& problems, std::vector<std::string>& names)
{
    names.clear();
    std::string errors;
    try {
        if (api == RtMidi::UNIX_JACK)
            setenv("JACK_NO_START_SERVER", "1", 1);
        auto side = std::make_unique<Side>(api, clientName);
        side->setErrorCallback(&collectError, &errors);
        unsigned count = side->getPortCount();
        for (unsigned i = 0; i < count; ++i)
            names.push_back(side->getPortName(i));
        side->setErrorCallback(nullptr, nullptr);
        if (count > 0 || api != RtMidi::UNIX_JACK)
            return side;
        if (errors.empty())
            errors = "no JACK server running";
    } catch (const RtMidiError& e) {
        errors = e.getMessage();
    } catch (const std::exception& e) {
        errors = e.what();
    }
    names.clear();
    problems += RtMidi::getApiDisplayName(api) + ": " + errors + "\n";
    return nullptr;
}

}  // namespace sonorel::rtmidi
