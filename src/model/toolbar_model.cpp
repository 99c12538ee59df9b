/*
 * Builds the tool-bar model from the key table and keeps it current. The constructor puts every
 * button in one flat vector, records each bar's slots, and indexes the slots by key string and by
 * key number. Setters find a button through these indexes and check that it lies on the bar asked
 * for. They change it only when the value differs, then call the matching callback; a failed
 * look-up goes to miss. Free functions reach the process-wide model and hooks.
 */
#include "model/toolbar_model.h"

#include <QtGlobal>

#include "model/cell_ops.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/tool_state.h"

namespace sonorel {

// slotByNumber_ has one entry per key number -30..340, 371 in all, each -1 until a button claims
// it.
ToolBarModel::ToolBarModel() : slotByNumber_(lastNumber - firstNumber + 1, -1)
{
    for (const ToolBarKeys& def : toolBarKeys()) {
        ToolBarState bar;
        bar.index = def.index;
        bar.name = def.name;
        bar.visible = def.shownAtStart;
        for (const ToolKeyDef& k : def.buttons) {
            // The slot is the button's index in buttons_, taken before the push_back below.
            int slot = static_cast<int>(buttons_.size());
            const bool palette = def.index >= 3 && def.index <= 14;
            // Palette buttons (bars 3..14) start with glyph 900 + key number, so a101 gives 1001;
            // buttons of other bars get 0.
            buttons_.push_back({k.key, def.index, k.toolTip, false, true, palette ? 900 + KeyNumber(k.key) : 0});
            bar.buttons.push_back(slot);
            // emplace keeps an existing entry, so a key repeated on a later bar still maps to its
            // first slot.
            slotByKey_.emplace(k.key, slot);
            // Only keys written exactly as "a" + number are reached by number.
            int n = KeyNumber(k.key);
            // "a+5" or "a05" read as 5 but do not round-trip to "a5", so such keys are found by
            // string only.
            if (k.key.size() > 1 && k.key[0] == 'a' && KeyOfNumber(n) == k.key && n >= firstNumber &&
                n <= lastNumber)
                slotByNumber_[n - firstNumber] = slot;
        }
        bars_.push_back(std::move(bar));
    }
}

int ToolBarModel::slotOfNumber(int n) const
{
    return n < firstNumber || n > lastNumber ? -1 : slotByNumber_[n - firstNumber];
}

int ToolBarModel::slotOf(std::string_view key) const
{
    auto it = slotByKey_.find(std::string(key));
    return it == slotByKey_.end() ? -1 : it->second;
}

const ToolButtonState* ToolBarModel::find(std::string_view key) const
{
    int slot = slotOf(key);
    return slot < 0 ? nullptr : &buttons_[slot];
}

const ToolBarState* ToolBarModel::bar(int index) const
{
    for (const ToolBarState& b : bars_)
        if (b.index == index)
            return &b;
    return nullptr;
}

bool ToolBarModel::pressed(std::string_view key) const
{
    const ToolButtonState* b = find(key);
    return b && b->pressed;
}

bool ToolBarModel::pressed(int bar, int keyNumber) const
{
    int slot = slotOfNumber(keyNumber);
    // A number outside -30..340, or one with no exact "aN" key, gives slot -1 and so false.
    return slot >= 0 && buttons_[slot].bar == bar && buttons_[slot].pressed;
}

bool ToolBarModel::pressed(int bar, std::string_view key) const
{
    const ToolButtonState* b = find(key);
    return b && b->bar == bar && b->pressed;
}

void ToolBarModel::miss(std::string what)
{
    ++misses_;
#ifndef NDEBUG
    qWarning("tool bars: %s names no button", what.c_str());
#endif
    lastMiss_ = std::move(what);
}

ToolButtonState* ToolBarModel::onBar(int bar, int slot, std::string_view key)
{
    // An unknown key (slot -1) and a button that lies on another bar both count as misses.
    if (slot < 0 || buttons_[slot].bar != bar) {
        miss("key " + std::string(key) + " on bar " + std::to_string(bar));
        return nullptr;
    }
    return &buttons_[slot];
}

void ToolBarModel::changed(const ToolButtonState& b)
{
    if (buttonChanged)
        buttonChanged(b);
}

bool ToolBarModel::setPressed(int bar, std::string_view key, bool on)
{
    ToolButtonState* b = onBar(bar, slotOf(key), key);
    if (!b)
        return false;
    if (b->pressed != on) {
        b->pressed = on;
        changed(*b);
    }
    return true;
}

bool ToolBarModel::setPressed(int bar, int keyNumber, bool on)
{
    int slot = slotOfNumber(keyNumber);
    if (slot < 0 || buttons_[slot].bar != bar) {
        miss("key a" + std::to_string(keyNumber) + " on bar " + std::to_string(bar));
        return false;
    }
    ToolButtonState& b = buttons_[slot];
    if (b.pressed != on) {
        b.pressed = on;
        changed(b);
    }
    return true;
}

void ToolBarModel::setEnabled(std::string_view key, bool on)
{
    int slot = slotOf(key);
    if (slot < 0) {
        miss("key " + std::string(key));
        return;
    }
    if (buttons_[slot].enabled != on) {
        buttons_[slot].enabled = on;
        changed(buttons_[slot]);
    }
}

void ToolBarModel::setToolTip(std::string_view key, const std::string& text)
{
    int slot = slotOf(key);
    if (slot < 0) {
        miss("key " + std::string(key));
        return;
    }
    if (buttons_[slot].toolTip != text) {
        buttons_[slot].toolTip = text;
        changed(buttons_[slot]);
    }
}

void ToolBarModel::setIconGlyph(std::string_view key, int glyph)
{
    int slot = slotOf(key);
    if (slot < 0) {
        miss("key " + std::string(key));
        return;
    }
    if (buttons_[slot].iconGlyph != glyph) {
        buttons_[slot].iconGlyph = glyph;
        // Icon changes are told only through iconChanged, never through buttonChanged.
        if (iconChanged)
            iconChanged(buttons_[slot]);
    }
}

bool ToolBarModel::barVisible(int index) const
{
    const ToolBarState* b = bar(index);
    return b && b->visible;
}

bool ToolBarModel::setBarVisible(int index, bool on)
{
    for (ToolBarState& b : bars_) {
        if (b.index != index)
            continue;
        // A value that is already set still returns true but tells barChanged nothing; only the
        // first bar with this index is changed.
        if (b.visible != on) {
            b.visible = on;
            if (barChanged)
                barChanged(b);
        }
        return true;
    }
    miss("bar " + std::to_string(index));
    return false;
}

ToolBarModel& toolBarModel()
{
    return processState<ToolBarModel>();
}

ToolbarHooks& toolbarHooks()
{
    return processState<ToolbarHooks>();
}

void RunToolbarKey(const std::string& key, int bar)
{
    // An empty std::function converts to false, so an unset hook is skipped.
    if (const auto& run = toolbarHooks().runToolbarCommand)
        run(key, bar);
}

void ShowStatusText(const std::string& text)
{
    if (const auto& show = toolbarHooks().showStatus)
        show(text);
}

void UpdateStaffBars()
{
    bool staff = false;
    long long voices = settings().whole(S::voicesPerSystem);
    // Only the first 16 voices are looked at, and the loop stops at the first staff line; zero
    // voices leave both bars hidden.
    for (long long v = 0; v < voices && v < 16 && !staff; ++v)
        staff = IsStaffLine(static_cast<int>(v));
    ToolBarModel& model = toolBarModel();
    model.setBarVisible(30, staff);
    model.setBarVisible(31, staff);
}

}  // namespace sonorel
