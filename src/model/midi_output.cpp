/*
 * Keeps the MIDI output's open flag in process state and wraps midiOut() open and close so that
 * the flag follows each call; also holds the yes/no/cancel box, the extension swap and the file
 * test.
 */
#include "model/midi_output.h"

#include "model/process_state.h"
#include "platform/current_midi_out.h"
#include "platform/file_places.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

struct MidiOutputState {
    int open = 0;
};

}  // namespace

MidiOutputServices& midiOutputServices()
{
    return processState<MidiOutputServices>();
}

int& MidiOutOpen()
{
    return processState<MidiOutputState>().open;
}

int OpenMidiOut()
{
    MidiOutStatus status = midiOut().open();
    // Set even when the open failed, so the flag records that an open was tried, not that it
    // worked.
    MidiOutOpen() = 1;
    return status.code;
}

void CloseMidiOut()
{
    midiOut().close();
    MidiOutOpen() = 0;
}

void ResetMidiOut()
{
    CloseMidiOut();
    // The reopen's status is dropped; the channel and program resend runs whatever its outcome,
    // whenever the playback part set it.
    OpenMidiOut();
    if (const auto& assign = midiOutputServices().AssignChannelsAndPrograms)
        assign(1);
}

int AskYesNoCancel(const std::string& prompt, const std::string& title)
{
    return messageBox(prompt, BoxStyle::yesNoCancel + BoxStyle::exclamation + BoxStyle::defaultButton3, title);
}

std::string ReplaceExtension(const std::string& name, const std::string& extension)
{
    if (name.empty())
        return {};
    // Only a dot in the file name itself counts, not one in a folder name.
    std::size_t slash = name.find_last_of('/');
    std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = name.find_last_of('.');
    // For example, "a.b/song": the dot at 1 lies before fileStart 4, so ".mjp" is appended.
    if (dot != std::string::npos && dot >= fileStart)
        return name.substr(0, dot) + extension;
    return name + extension;
}

int FileExists(const std::string& path)
{
    return isReadableRegularFile(path) ? 1 : 0;
}

}  // namespace sonorel
