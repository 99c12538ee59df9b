/*
 * Resets the electronic keyboard's defaults. It fills the accompaniment velocity table and the
 * keyboard options in the settings array and resets the keyboard window's colour and picture. It
 * then sends the stored pan to all 16 MIDI channels. The pan is written to the settings before it
 * is sent, so the outgoing messages carry the new default.
 */
#include "model/keyboard_defaults.h"

#include "model/process_state.h"
#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

constexpr int ControlChange = 0xB0;
constexpr int PanController = 10;

// Accompaniment velocity of beat i (1..4) of pattern t (1..4).
constexpr float BeatVelocities[4][4] = {
    {127, 0, 0, 0},
    {127, 107, 0, 0},
    {127, 117, 107, 0},
    {127, 107, 117, 97},
};

}  // namespace

KeyboardWindowValues& keyboardWindowValues()
{
    return processState<KeyboardWindowValues>();
}

void SetKeyboardDefaults()
{
    SettingsArray& s = settings();
    // Pattern t, beat i lands at BeatVelocityTable + 4t + i - 1. For example t=1, i=1 writes at +4
    // and t=4, i=4 at +19.
    for (int t = 1; t <= 4; ++t)
        for (int i = 1; i <= 4; ++i)
            s[S::BeatVelocityTable + 4 * t + i - 1] = BeatVelocities[t - 1][i - 1];
    s[S::velocityIgnoresBeat] = 0;
    s[S::keyboardSoundMode] = 0;
    s[S::keyboardPan] = 64;
    keyboardWindowValues().windowColour = 12632256;  // light grey
    s[S::keyboardTempo] = 72;
    keyboardWindowValues().picturePath.clear();
    // Read back from the settings, so the value sent is the 64 set just above.
    const int pan = static_cast<int>(s.whole(S::keyboardPan));
    for (int channel = 0; channel < 16; ++channel)
        midiOut().sendShort(packShortMessage(ControlChange + channel, PanController, pan));
}

}  // namespace sonorel
