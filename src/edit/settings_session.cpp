/*
 * Keeps the dialog's slider values and its close sequence apart from any widget. BringIntoRange
 * rounds and clamps a live field and writes it back. CloseSettingsSession stores record 0 at most
 * once per opening, restarts the MIDI output unless the program is closing, then reassigns
 * channels.
 */
#include "edit/settings_session.h"

#include <algorithm>
#include <cmath>

#include "edit/section_records.h"
#include "model/midi_output.h"
#include "model/settings.h"

namespace sonorel {

int BringIntoRange(int index, SliderRange range)
{
    SettingsArray& s = settings();
    const float raw = s[index];
    // A NaN or infinite field falls to range.low; rounding into long long lets a huge float clamp
    // instead of overflowing int.
    const long long whole = std::isfinite(raw) ? roundEven(raw) : range.low;
    const int value = static_cast<int>(std::clamp<long long>(whole, range.low, range.high));
    s[index] = static_cast<float>(value);
    return value;
}

SettingsCloseOutcome CloseSettingsSession(SettingsSession& session)
{
    const SettingsArray& s = settings();
    if (session.chooser == 0 && session.sectionStored == 0) {
        StoreSection(0);
        session.sectionStored = 1;
    }
    SettingsCloseOutcome out;
    if (s[S::closing] == 0) {
        out.keepLoaded = s[S::optimiseMemory] == 0;
        out.showMainWindow = true;
        CloseMidiOut();
        OpenMidiOut();
    }
    // An empty service is skipped, and the output keeps only what the reopen left.
    if (const auto& assign = midiOutputServices().AssignChannelsAndPrograms)
        assign(1);
    return out;
}

}  // namespace sonorel
