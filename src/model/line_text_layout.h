#pragma once
// While the line text boxes are open the columns are laid out at a fixed
// width and without the first-line indent; the score's own values are kept
// here and come back when the boxes close. A save in between stores the
// score's own indent, not the temporary 0.

#include <cstdint>

namespace sonorel {

struct LineTextLayout {
    bool active = false;
    long extraColumnWidth = 0;
    std::int32_t firstLineIndent = 0;
};
LineTextLayout& lineTextLayout();

// The first-line indent a score file stores.
std::int32_t StoredFirstLineIndent();

}  // namespace sonorel
