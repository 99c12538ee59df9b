#pragma once
// The signals the program sets itself up for at its start.

namespace sonorel {

// A write past the file size limit of the process (ulimit -f) fails with
// EFBIG, as a full disk does, instead of ending the program with SIGXFSZ:
// the save that met it says so and the score stays open.
void SetUpProgramSignals();

}  // namespace sonorel
