#pragma once

namespace sonorel {

// Starts the editor: the start-up sequence, the main window and the event loop.
int runApplication(int argc, char** argv);

}  // namespace sonorel
