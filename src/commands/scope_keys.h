#pragma once
// The copy, paste, insert-scope and delete-scope keys, the block delete and
// the insert-mode and automatic-grouping switches. They set what the next
// canvas click does to a stretch of the score; the placement does the work.

namespace sonorel {

void RegisterScopeKeys();

// Ends insert mode: when it is on, turns it off and releases "a57".
void ReleaseInsertModeButton();

}  // namespace sonorel
