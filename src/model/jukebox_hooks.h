#pragma once
// How the main window hands over to the jukebox: the jukebox fills this;
// `closed` is to be called when the jukebox window closes. Empty until the
// jukebox is built in.

#include <functional>

namespace sonorel {

struct JukeboxHooks {
    std::function<void(std::function<void()> closed)> showJukebox;
};

JukeboxHooks& jukeboxHooks();

}  // namespace sonorel
