/*
 * Fills the redraw and MIDI output service hooks with forwarding lambdas to the compile pass's
 * settings-mark and channel-assignment routines.
 */
#include "playback/compile_services.h"

#include "model/midi_output.h"
#include "playback/channel_map.h"
#include "playback/section_settings.h"
#include "render/redraw_services.h"

namespace sonorel {

void LinkCompileServices()
{
    redrawServices().applySettingsMark = [](int column, int row, int line, int mode) {
        return ApplySettingsMark(column, row, line, mode);
    };
    midiOutputServices().AssignChannelsAndPrograms = [](int voice) { return AssignChannelsAndPrograms(voice); };
}

}  // namespace sonorel
