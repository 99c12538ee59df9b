#pragma once
// The score's mark of unsaved changes (the settings field documentModified):
// set by every edit, cleared by a save and by a new or opened score. Each
// setting tells the view (ViewHooks::showModified), whose window caption
// shows the mark.

namespace sonorel {

bool documentModified();
void setDocumentModified(bool modified);

}  // namespace sonorel
