#pragma once
// Temporary files that saves killed on the way left in the user data folder.

namespace sonorel {

// Removes them from the user data folder and the folders of further copies,
// when no other copy of the program runs (a copy that runs may be saving).
// Only the temporary files this program names (see IsTemporaryFileName)
// that were last written minutes ago go, and only through no link: every
// other file of the folder is the user's or in use.
void ClearLeftoverTemporaryFiles();

}  // namespace sonorel
