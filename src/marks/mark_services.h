#pragma once
// Services of playback that the mark drawing calls: the play cursors that
// the column marks refresh while a score plays. Playback fills them in; an
// empty one is skipped. (A bar's settings change is put in force through the
// redraw services' applySettingsMark.)

#include <functional>

namespace sonorel {

struct MarkServices {
    // Restore the play-cursor picture after a restart request, or
    // place the play cursors.
    std::function<void()> restorePlaySnapshot;
    std::function<void()> placePlayCursors;
};

MarkServices& markServices();

}  // namespace sonorel
