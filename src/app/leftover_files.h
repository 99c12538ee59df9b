#pragma once
// Temporary files that saves killed on the way left in the user data folder.

namespace sonorel {

// Removes them from the user data folder and the folders of further copies,
// when no other copy of the program runs (a copy that runs may be saving).
void ClearLeftoverTemporaryFiles();

}  // namespace sonorel
