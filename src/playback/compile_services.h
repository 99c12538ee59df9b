#pragma once
// Connects the compile pass's routines to the hooks the lower layers call:
// the redraw's section marks (applySettingsMark, kinds 1 and 3 on the live
// settings) and the live channel map and program changes
// (midiOutputServices().AssignChannelsAndPrograms).

namespace sonorel {

void LinkCompileServices();

}  // namespace sonorel
