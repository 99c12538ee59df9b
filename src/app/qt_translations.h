#pragma once
// Qt's own texts in Chinese: the buttons of message boxes and dialog button
// boxes, the file dialogs' labels, the context menus of text fields. They come
// from Qt's translation catalogue installed beside the Qt libraries.

namespace sonorel {

// Installs Qt's simplified Chinese catalogue in the running application
// (once; later calls do nothing). False when the catalogue is not installed:
// Qt's texts then stay in English.
bool InstallQtTranslations();

}  // namespace sonorel
