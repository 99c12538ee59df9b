#pragma once
// Connects the drawing layer's services to the editing layer and the main
// window: the main redraw, measure numbering, line maps and status panels.

namespace sonorel {

class MainWindow;

// The links that need no window (start-up calls it before the window exists).
void LinkDrawingServices();
// The links to the window's canvas and status bar; cleared again with nullptr.
void LinkDrawingToWindow(MainWindow* window);

}  // namespace sonorel
