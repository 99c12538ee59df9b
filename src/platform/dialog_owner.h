#pragma once
// The window a dialog or message box is shown over. A window made with a
// parent is the parent's transient: a window manager keeps it above that
// window while it is open. One made without a parent is a window of its own,
// which a window manager may stack behind the editor, where the next click
// on the editor leaves it unseen.

class QWidget;

namespace sonorel {

// The modal dialog on top, else the active window, else the program's main
// window when it shows, else a window shown in its place while it is hidden
// (the print preview, the jukebox, ...). Only shown windows count: a window
// shown over a hidden one is not kept above anything. nullptr when the
// program shows no window.
QWidget* DialogOwner();

// Makes a window kept from one use to the next belong to owner (when given),
// so that it shows over it: it is reparented when it belongs elsewhere, and
// goes when owner goes. Its window flags stay.
void KeepOver(QWidget& window, QWidget* owner);

}  // namespace sonorel
