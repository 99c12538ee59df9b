#pragma once
// Work behind tool-bar keys that later parts of the program do: the block
// delete, the row shifts of the top line, clearing the column selection and
// the canvas preview after a right-click. Each is filled in by the module
// that owns it; a key whose hook is empty says "该功能尚未提供。".

#include <functional>

namespace sonorel {

struct CommandHooks {
    // Deletes the block last marked with a copy tool (menu 块删除).
    std::function<void()> deleteSelectedBlock;
    // Moves every element cell of a grid line one row up / down.
    std::function<void(int line)> shiftRowsUp;
    std::function<void(int line)> shiftRowsDown;
    // The canvas's pointer handler: redraws the cursor preview at (x, y) twips.
    std::function<void(int button, int shift, double x, double y)> canvasPointerMoved;
    // True while a pop-up menu opened by a right press swallows the next right release.
    std::function<bool()> popupMenuOpen;
};

CommandHooks& commandHooks();

}  // namespace sonorel
