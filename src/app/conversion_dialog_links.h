#pragma once
// Connects the numbered-conversion settings dialog to the electronic
// keyboard's conversion command, to the score click that picks a cell for
// it, and to the main window it hides and shows.

namespace sonorel {

class MainWindow;

// nullptr disconnects.
void LinkConversionDialog(MainWindow* window);

}  // namespace sonorel
