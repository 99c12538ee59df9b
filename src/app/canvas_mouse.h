#pragma once
// The score canvas's mouse gestures: a press prepares the pitch of the note
// tool (and sounds it only while sliding), opens the element menu on a right
// press or picks an element up for dragging; a move slides the pitch tool up
// and down, re-sounds the slid note and moves the cursor preview; a release
// places the current tool (left), cycles the duration tool (right) or steps
// the degree (middle); a double-click erases what the click hit; a drop
// moves the dragged element. Coordinates are twips of the canvas (15 twips a
// pixel); buttons are 1 left, 2 right, 4 middle.

#include <cstdint>
#include <functional>

namespace sonorel {

// Settings fields of the gestures (flags 0 or 1).
inline constexpr int PressHeldField = 50;         // a press is held; moves re-run it with sounding on
inline constexpr int PressPendingField = 55;      // the next left release places
inline constexpr int SecondaryPressField = 1001;  // the last press was a right or middle one
inline constexpr int SlidePitchChangedField = 1175;
// dragMode while the drag tool is on.
inline constexpr int DragModeOn = 89;

enum CanvasButton : int { CanvasLeft = 1, CanvasRight = 2, CanvasMiddle = 4 };

struct CanvasMouseState {
    long PressY = 0;               // y of the press that started a slide; 0 after every release
    int MiddleDegreeBit = 0;       // the degree the middle button chose last
    int DurationCycleState = 0;    // the right button's place in the duration cycle
    int DragSourceColumn = 0, DragSourceRow = 0, DragSourceLine = 0;
    bool dragging = false;         // an element was picked up and not yet dropped
    int SlideSounding = 0;         // 1 only while a move re-runs the press
    std::uint32_t preparedNoteOff = 0;  // note-off of the pitch the last press prepared
    bool releaseBeganStep = false; // the last left release's placement began an undo step
};
CanvasMouseState& canvasMouseState();

// What the gestures need of the window and of later parts of the program.
struct CanvasMouseHooks {
    // Starts dragging the picked-up element from (x, y) twips.
    std::function<void(double x, double y)> beginDrag;
    // The cursor preview: shown centred at (px, py) pixels with the current
    // tool's glyph, or hidden.
    std::function<void(int px, int py)> showPreview;
    std::function<void()> hidePreview;
    // Moves the system pointer to (x, y) pixels of the canvas.
    std::function<void(int x, int y)> movePointer;
};
CanvasMouseHooks& canvasMouseHooks();

// The cell under a point: the hit test of every gesture.
struct CanvasHit {
    int position = 0;  // display position of the line
    int line = 0;
    int column = 0;
    int row = 0;
};
bool CanvasHitAt(double x, double y, CanvasHit& hit);

void CanvasPress(int button, int shift, double x, double y);
void CanvasRelease(int button, int shift, double x, double y);
// buttons: the buttons held during the move.
void CanvasMove(int buttons, int shift, double x, double y);
void CanvasDoubleClick();
// Moves the dragged element to the cell under (x, y). False when refused.
bool CanvasDrop(double x, double y);

}  // namespace sonorel
