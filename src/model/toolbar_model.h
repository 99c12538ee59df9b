#pragma once
// The state of the tool bars, apart from any toolkit: per button its bar,
// pressed and enabled state and tool tip; per bar whether it is shown. The
// command dispatcher and the tool commands change it; the main window shows
// it (every QAction and QToolBar follows this model and keeps no state of
// its own). It is built from the key table (model/tool_bar_keys.h).
//
// Look-ups are by key. A key that names no button on the bar asked for, or a
// bar that does not exist, changes nothing; such a miss is counted and, in
// debug builds, reported.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sonorel {

struct ToolButtonState {
    std::string key;
    int bar = 0;
    std::string toolTip;
    bool pressed = false;
    bool enabled = true;
    // The glyph the button's picture draws: the symbol of a palette key
    // (900 + N); 0 where the window picks the picture itself.
    int iconGlyph = 0;
};

struct ToolBarState {
    int index = 0;
    std::string name;
    bool visible = true;
    std::vector<int> buttons;  // positions in ToolBarModel::buttons()
};

class ToolBarModel {
public:
    ToolBarModel();

    const std::vector<ToolButtonState>& buttons() const { return buttons_; }
    const std::vector<ToolBarState>& bars() const { return bars_; }

    // The button of a key, nullptr when no bar carries it.
    const ToolButtonState* find(std::string_view key) const;
    const ToolBarState* bar(int index) const;

    // Whether the key's button is pressed (false for a key with no button).
    bool pressed(std::string_view key) const;
    // The same for the button "aN" on bar `bar` (false when it is not there).
    bool pressed(int bar, int keyNumber) const;
    bool pressed(int bar, std::string_view key) const;

    // Presses or releases the key's button on bar `bar`. False, and nothing
    // changes, when that bar carries no such button.
    bool setPressed(int bar, std::string_view key, bool on);
    bool setPressed(int bar, int keyNumber, bool on);

    void setEnabled(std::string_view key, bool on);
    void setToolTip(std::string_view key, const std::string& text);
    // A new picture glyph (the palettes draw another instrument set).
    void setIconGlyph(std::string_view key, int glyph);

    bool barVisible(int index) const;
    // Shows or hides a bar; false for a bar that does not exist.
    bool setBarVisible(int index, bool on);

    // Look-ups that named no button or bar, since the model was built.
    int misses() const { return misses_; }
    const std::string& lastMiss() const { return lastMiss_; }

    // Told after a button's or a bar's state changed (a set to the value it
    // already has tells nothing).
    std::function<void(const ToolButtonState&)> buttonChanged;
    std::function<void(const ToolBarState&)> barChanged;
    std::function<void(const ToolButtonState&)> iconChanged;

private:
    int slotOfNumber(int keyNumber) const;
    int slotOf(std::string_view key) const;
    ToolButtonState* onBar(int bar, int slot, std::string_view key);
    void miss(std::string what);
    void changed(const ToolButtonState& b);

    static constexpr int firstNumber = -30, lastNumber = 340;
    std::vector<ToolButtonState> buttons_;
    std::vector<ToolBarState> bars_;
    std::vector<int> slotByNumber_;  // key number - firstNumber -> button, -1 none
    std::unordered_map<std::string, int> slotByKey_;
    int misses_ = 0;
    std::string lastMiss_;
};

// The one tool-bar model of the process.
ToolBarModel& toolBarModel();

// What the layers below the dispatcher ask of it and of the window. The
// dispatcher and the main window fill these in; an empty one does nothing.
struct ToolbarHooks {
    // Runs the command of a button key as a click on that bar would.
    std::function<void(const std::string& key, int bar)> runToolbarCommand;
    // A command of the cursor bar of real-time entry ("暂停", "回头", ...).
    std::function<void(const std::string& key)> cursorControl;
    // A text for the first panel of the status bar.
    std::function<void(const std::string& text)> showStatus;
};

ToolbarHooks& toolbarHooks();

// Through the hooks; nothing happens while a hook is empty.
void RunToolbarKey(const std::string& key, int bar);
void ShowStatusText(const std::string& text);

// Shows the staff bars (30, 31) exactly while the score has a staff voice.
void UpdateStaffBars();

}  // namespace sonorel
