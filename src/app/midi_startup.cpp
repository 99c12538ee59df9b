/*
 * Opens a MIDI output at start-up by trying, in order, the saved port, the built-in synthesizer
 * and finally no backend. Each failed try adds its message to a list used for the status line.
 */
#include "app/midi_startup.h"

#include "app/settings_file.h"
#include "model/midi_output.h"
#include "platform/current_midi_out.h"

namespace sonorel {
namespace {

bool tryOpen(const MidiOutChoice& choice, std::string& problems)
{
    setMidiOutBackend(choice);
    if (OpenMidiOut() == 0)
        return true;
    // Each failed attempt adds its status message as one line, so the silent case can report the
    // first failure.
    problems += midiOut().status().message + "\n";
    return false;
}

std::string firstLine(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    return line;
}

}  // namespace

MidiStartup StartMidiOutput()
{
    MidiStartup result;
    std::string problems;
    std::string port = loadMidiOutPortName();
    if (!port.empty()) {
        if (tryOpen({MidiOutKind::port, {}, port}, problems)) {
            result.sound = true;
            result.status = "MIDI输出：" + port;
            return result;
        }
    }
    if (tryOpen({MidiOutKind::synth, {}, {}}, problems)) {
        result.sound = true;
        if (!port.empty())
            result.status = "无法打开MIDI输出“" + port + "”，改用内置合成器。";
        else if (!midiOut().status().message.empty())
            result.status = firstLine(midiOut().status().message);
        return result;
    }
    // With both tries failed the output is opened with no backend, and the status shows only the
    // first problem.
    setMidiOutBackend(nullptr);
    OpenMidiOut();
    result.status = "没有可用的声音输出，本次运行无声。" + firstLine(problems);
    return result;
}

}  // namespace sonorel
