/*
 * Shared open and close rules for every output; close() silences the output before the back end
 * shuts.
 */
#include "platform/midi_out.h"

#include "platform/short_message.h"

namespace sonorel {

MidiOutStatus MidiOut::open()
{
    if (isOpen())
        return status_;
    status_ = openDevice();
    return status_;
}

void MidiOut::close()
{
    if (!isOpen())
        return;
    // Must come before closeDevice(), because a closed output drops every sendShort().
    silence();
    closeDevice();
}

void MidiOut::silence()
{
    constexpr int controlChange = 0xB0, allSoundOff = 120, resetControllers = 121, allNotesOff = 123;
    // Three controllers on each of 16 channels make 48 messages, with status 0xB0 for channel 0 up
    // to 0xBF for channel 15.
    for (int channel = 0; channel < 16; ++channel) {
        sendShort(packShortMessage(controlChange + channel, allNotesOff, 0));
        sendShort(packShortMessage(controlChange + channel, allSoundOff, 0));
        sendShort(packShortMessage(controlChange + channel, resetControllers, 0));
    }
}

}  // namespace sonorel
