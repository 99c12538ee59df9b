#pragma once
// The score's mark of unsaved changes (the settings field documentModified).
// It follows what the score file would hold: a new, opened or saved score
// keeps its file bytes (WriteScoreBytes) as the saved image, and the mark is
// set exactly when the score's bytes differ from that image, so an undo back
// to the saved state clears it again and a change made anywhere (an edit, an
// undo, a dialog) sets it. Each change of the mark tells the view
// (ViewHooks::showModified), whose window caption shows it.
//
// Comparing costs a serialization of the score, so it is not done on every
// edit: an edit marks the score at once and asks the view to compare soon
// (ViewHooks::checkModified); the view also compares after the user's input
// and before any question about unsaved changes.

namespace sonorel {

bool documentModified();
// false: the score as it stands is what its file holds (a new, opened or
// saved score): its bytes become the saved image and the mark goes.
// true: an edit may have changed the score: the mark is set and the view is
// asked to compare soon, which clears it again when nothing changed.
void setDocumentModified(bool modified);
// Compares the score's bytes with the saved image and sets the mark to the
// result. Without a saved image (no score was made new, opened or saved
// since the process state was reset) the mark stays as it is.
void RefreshDocumentModified();
// The score is no longer the one whose bytes were kept (a fresh, imported or
// recovered score): nothing to compare with until it is made new, opened or
// saved, and until then every edit marks it.
void ForgetSavedScore();

}  // namespace sonorel
