#pragma once
// The element pop-up menu of the canvas: a right press on a staff note, a
// cell with text or a cell of the clef, key and metre columns opens it. Its
// commands force a stem up or down, turn a curve to the other side, move a
// beam line, and show a note on the neighbouring line. Each command is one
// undo step and marks the document modified.

#include <optional>
#include <string_view>

namespace sonorel {

// The first three items' visibility; the beam and cross-line items are
// always shown.
struct PopupItems {
    bool yfsx = true;         // "强制音符上下"
    bool huxianshang = true;  // "改变弧线的上下"
    bool paihaofg = true;     // "拍号风格"
    friend bool operator==(const PopupItems&, const PopupItems&) = default;
};

class 弹出菜单类 {
public:
    int X = 0;      // column of the cell the last right press chose
    int Y = 0;      // row
    int linee = 0;  // line
    // 1 while the menu opened by a right press is in force: the release of
    // that press does nothing else.
    int 弹出标志MOUSEUP = 0;

    // Whether the menu opens for the cell (X, Y, linee), and with which items.
    // When it opens the flag is set and pageRepainted is 1. A cell outside
    // the grid opens nothing.
    std::optional<PopupItems> 坐标相应处理();
    PopupItems 弹出菜单修正() const;

    void 改变音符上下(std::string_view direction);  // "up": stem up, else down
    void 改变弧线上下(std::string_view direction);  // the curve to the other side
    void 跨行显示(int position);                     // -1 line above, 1 below, 0 own
    void 组合线上下(std::string_view direction);    // "UP": beam offset -1, else +1
    static int 组合线调整后X偏移(int a, int b, int c);  // -2 when a < b, else 0

    // Takes the flag: true (and cleared) when a menu was in force.
    bool takeReleaseFlag();

private:
    bool cellOnGrid() const;
    template <class F>
    void edit(F change);
};

弹出菜单类& PopupMenus();

// The row at which a note marked to be shown on a neighbouring line stands
// on that line: its pitch on its own line's clef and key, written with the
// target line's clef. Nothing for a code other than 99 (line above) and 101
// (line below), or for a target line outside the score.
class 跨行类 {
public:
    static std::optional<int> 计算显示行(int i, int j, int 曲行, int 行偏移);
};

}  // namespace sonorel
