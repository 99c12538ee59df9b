/*
 * Builds, once, the tool-bar table that pairs the model's bar and button keys with pictures.
 * buildTable walks toolBarKeys in order and copies each button's key and tool tip. It fills the
 * button's picture from the Pictures list by key. Palette buttons of bars 3..14 that have no entry
 * get glyph 900 plus their key number. toolBarTable keeps the result in a function-local static,
 * so the pointers the find functions return stay valid for the rest of the run. The lookups scan
 * bars and buttons in table order and return the first match.
 */
#include "app/tool_bar_table.h"

#include <map>

#include "model/tool_bar_keys.h"

namespace sonorel {
namespace {

// The picture of a button: a theme icon, a glyph or a short drawn text.
struct Picture {
    // Each entry below sets exactly one of themeIcon, a nonzero glyphCode or a non-empty text; key
    // matches a ToolKeyDef key.
    const char* key;
    const char* themeIcon;
    int glyphCode;
    const char* text;
};

// The palette buttons "a101".."a340" draw their symbol (900 + N).
constexpr Picture Pictures[] = {
        {"a1", "document-save", 0, ""},
        {"a2", "document-open", 0, ""},
        {"a20", "input-keyboard", 0, ""},
        {"a84", "audio-midi", 0, ""},
        {"a3", "media-playback-start", 0, ""},
        {"a4", "view-visible", 0, ""},
        {"a5", "media-playback-pause", 0, ""},
        {"a6", "media-seek-backward", 0, ""},
        {"a18", "edit-clear", 0, ""},
        {"a19", "edit-delete", 0, ""},
        {"a24", "chronometer", 0, ""},
        {"a55", "", 0, "↑3"},
        {"a8", "", 0, "↑2"},
        {"a7", "", 0, "↑1"},
        {"a9", "", 0, "↓1"},
        {"a10", "", 0, "↓2"},
        {"a56", "", 0, "↓3"},
        {"a14", "", 56, ""},
        {"a15", "", 96, ""},
        {"a16", "", 88, ""},
        {"a17", "", 90, ""},
        {"a38", "", 87, ""},
        {"a77", "", 0, "倚"},
        {"a74", "", 0, "1.┐"},
        {"a75", "", 78, ""},
        {"a76", "draw-text", 0, ""},
        {"a73", "", 0, "<>"},
        {"a43", "", 82, ""},
        {"a44", "", 97, ""},
        {"a85", "transform-move", 0, ""},
        {"a59", "", 0, "词"},
        {"a25", "", 0, "复全"},
        {"a26", "", 0, "复单"},
        {"a27", "", 0, "插全"},
        {"a28", "", 0, "插内"},
        {"a40", "", 0, "插外"},
        {"a29", "", 0, "□"},
        {"a42", "", 0, "1=C"},
        {"a83", "", 0, "组"},
        {"a41", "", 109, ""},
        {"a87", "", 120, ""},
        {"a37", "", 34, ""},
        {"a31", "", 35, ""},
        {"a32", "", 36, ""},
        {"a33", "", 37, ""},
        {"a34", "", 38, ""},
        {"a35", "", 39, ""},
        {"a36", "", 40, ""},
        {"a30", "", 41, ""},
        {"a39", "", 0, "⁀"},
        {"a11", "", 0, "⌒"},
        {"a12", "", 0, "⌒3"},
        {"a13", "", 0, "│"},
        {"a78", "", 0, "‖"},
        {"a79", "", 0, "┆"},
        {"a48", "", 0, "3/4"},
        {"a45", "", 51, ""},
        {"a46", "", 53, ""},
        {"a47", "", 0, "手组"},
        {"a86", "", 0, "中西"},
        {"a49", "", 0, "贴全"},
        {"a50", "", 0, "贴单"},
        {"a51", "", 0, "删全"},
        {"a52", "", 0, "删内"},
        {"a60", "", 0, "删外"},
        {"a53", "edit-undo", 0, ""},
        {"a54", "edit-redo", 0, ""},
        {"a57", "edit-table-insert-column-right", 0, ""},
        {"a58", "configure", 0, ""},
        {"a88", "", 0, "_4"},
        {"a23", "", 0, "_3"},
        {"a22", "", 0, "_2"},
        {"a21", "", 0, "_1"},
        {"a82", "", 0, "-1"},
        {"a67", "", 0, "-2"},
        {"a68", "", 0, "-3"},
        {"a61", "", 0, "‖:"},
        {"a62", "", 0, ":‖"},
        {"a63", "", 0, "D.S."},
        {"a64", "", 0, "Fine"},
        {"a65", "", 0, "D.C."},
        {"a66", "", 0, "$"},
        {"a80", "", 0, "┊"},
        {"a81", "", 0, "▌"},
        {"a72", "", 0, "4/4"},
        {"a69", "", 55, ""},
        {"a70", "", 54, ""},
        {"a71", "", 52, ""},
        {"a96", "", 0, "戏"},
        {"a97", "", 0, "拉"},
        {"a98", "", 0, "弹"},
        {"a99", "", 0, "吹"},
        {"a100", "", 0, "常"},
        {"a-1", "", 0, "1"},
        {"a-2", "", 0, "1/2"},
        {"a-3", "", 0, "1/4"},
        {"a-4", "", 0, "1/8"},
        {"a-5", "", 0, "1/16"},
        {"a-6", "", 0, "1/32"},
        {"a-7", "", 0, "1/64"},
        {"a-10", "", 0, "词"},
        {"a-11", "", 0, "↑"},
        {"a-12", "", 0, "↓"},
        {"a-13", "", 0, "入1"},
        {"a-14", "", 0, "入2"},
        {"a-15", "", 0, "入3"},
        {"a-16", "", 0, "入4"},
        {"暂停", "media-playback-pause", 0, ""},
        {"回头", "go-previous", 0, ""},
        {"向后", "go-next", 0, ""},
        {"大回头", "go-first", 0, ""},
        {"大向后", "go-last", 0, ""},
        {"上一行", "go-up", 0, ""},
        {"下一行", "go-down", 0, ""},
        {"打开节拍器", "player-time", 0, ""},
        {"停止节拍器", "media-playback-stop", 0, ""},
        {"输入音符间距方式", "format-justify-fill", 0, ""},        {"弧线", "", 0, "⌒"},
        {"直线", "", 0, "╱"},
};

// Keys absent from Pictures keep an empty picture unless their bar is one of the palettes 3..14.
std::vector<ToolBarDef> buildTable()
{
    // The map points into the constexpr array, which lives for the whole program.
    std::map<std::string, const Picture*> pictures;
    for (const Picture& p : Pictures)
        pictures[p.key] = &p;
    std::vector<ToolBarDef> bars;
    for (const ToolBarKeys& keys : toolBarKeys()) {
        ToolBarDef def{keys.index, keys.name, {}, keys.shownAtStart};
        for (const ToolKeyDef& k : keys.buttons) {
            // Picture fields start empty with glyph 0 and are filled below.
            ToolButtonDef b{k.key, k.toolTip, {}, 0, {}};
            if (auto it = pictures.find(k.key); it != pictures.end()) {
                b.themeIcon = it->second->themeIcon;
                b.glyphCode = it->second->glyphCode;
                b.text = it->second->text;
            } else if (keys.index >= 3 && keys.index <= 14) {
                // The number after the letter gives the glyph: "a121" on a palette bar gets 900 +
                // 121 = 1021. Only keys with no Pictures entry reach this.
                b.glyphCode = 900 + std::stoi(k.key.substr(1));
            }
            def.buttons.push_back(std::move(b));
        }
        bars.push_back(std::move(def));
    }
    return bars;
}

}  // namespace

const std::vector<ToolBarDef>& toolBarTable()
{
    // Built on the first call and never changed, so references and pointers into it stay valid.
    static const std::vector<ToolBarDef> table = buildTable();
    return table;
}

const ToolBarDef* findToolBar(int index)
{
    // Linear search; the first bar with that index wins, and nullptr comes back when none has it.
    for (const ToolBarDef& bar : toolBarTable())
        if (bar.index == index)
            return &bar;
    return nullptr;
}

const ToolButtonDef* findToolButton(const std::string& key)
{
    // A key carried by more than one bar returns the button of the first bar in table order.
    for (const ToolBarDef& bar : toolBarTable())
        for (const ToolButtonDef& button : bar.buttons)
            if (button.key == key)
                return &button;
    return nullptr;
}

int toolBarOfKey(const std::string& key)
{
    // Same scan as findToolButton, returning the index of the bar that holds the key.
    for (const ToolBarDef& bar : toolBarTable())
        for (const ToolButtonDef& button : bar.buttons)
            if (button.key == key)
                return bar.index;
    return -1;
}

}  // namespace sonorel
