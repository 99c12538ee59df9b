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

// Why a MIDI system cannot be reached, for the user: the device and what to
// do. RtMidi's own wording stays out of the interface.
inline std::string systemProblemText(RtMidi::Api api)
{
    if (api == RtMidi::UNIX_JACK)
        return "JACK 服务器没有运行，无法使用 JACK 的 MIDI 端口：要使用它们，请先启动 JACK 服务器再试。";
    return "无法打开 ALSA 音序器（/dev/snd/seq）：请确认声卡驱动和 snd-seq 模块已经加载，"
           "且当前用户有权使用这个设备（加入 audio 组），然后再试。";
}

// Why a port that is listed could not be opened, for the user.
inline std::string portProblemText(const std::string& port, bool input)
{
    return std::string("MIDI ") + (input ? "输入" : "输出") + "端口“" + port +
           "”无法打开：它可能正被别的程序独占使用；请关闭那个程序或换一个端口再试。";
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
    } catch (const std::exception&) {
        // RtMidiError among them: the system cannot be reached.
    }
    names.clear();
    problems += systemProblemText(api) + "\n";
    return nullptr;
}

}  // namespace sonorel::rtmidi
