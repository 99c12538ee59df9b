/*
 * Registers the copy, paste, insert-scope and delete-scope keys, the block delete and two
 * switches. Scope keys go through armScope, which sets toolSubMode to 9, writes the key's fields,
 * sets the scope glyph and ends insert mode; because the sub-mode is then nonzero, the
 * dispatcher's epilogue does not store them as the last tool. Switches are marked one-shot and
 * toggle a settings field whose value their button mirrors.
 */
#include "commands/scope_keys.h"

#include <initializer_list>
#include <utility>

#include "commands/command_hooks.h"
#include "commands/key_handlers.h"
#include "model/palette_glyphs.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

constexpr int ScopeGlyph = 120;

using Field = std::pair<int, float>;

// An armed scope, copy or paste tool: sub-mode 9, the field values in order,
// the cursor glyph, then insert mode ends.
void armScope(std::initializer_list<Field> fields, bool offsets)
{
    SettingsArray& s = settings();
    s[S::toolSubMode] = 9;
    // Fields are written in list order: key 27, for instance, sets insertAllVoices to 1 and clears
    // the other three scope fields.
    for (const Field& f : fields)
        s[f.first] = f.second;
    CursorGlyph& cursor = cursorGlyph();
    // Only keys 28 and 52 set the offsets; every other armed key keeps the previous cursor
    // offsets.
    if (offsets) {
        cursor.offsetY = 5;
        cursor.offsetX = 3;
    }
    cursor.code = ScopeGlyph;
    // Arming any of these tools ends insert mode.
    ReleaseInsertModeButton();
}

// A switch whose button mirrors its field.
void flipSwitch(int field, int bar, int key)
{
    SettingsArray& s = settings();
    // A switch chooses no tool: it is never remembered as the last one.
    s[S::oneShotCommand] = 1;
    s.toggle(field);
    toolBarModel().setPressed(bar, key, s.isOne(field));
}

}  // namespace

void ReleaseInsertModeButton()
{
    SettingsArray& s = settings();
    // When insert mode is already off, "a57" is left untouched.
    if (s.isOne(S::insertMode)) {
        s[S::insertMode] = 0;
        toolBarModel().setPressed(2, 57, false);
    }
}

void RegisterScopeKeys()
{
    using namespace S;
    SetKeyHandler(25, [] { armScope({{blockSelectionMode, 2}, {copyKind, 1}}, false); });
    SetKeyHandler(26, [] { armScope({{blockSelectionMode, 2}, {copyKind, 2}}, false); });
    SetKeyHandler(49, [] { armScope({{blockSelectionMode, 0}, {pasteKind, 1}}, false); });
    SetKeyHandler(50, [] { armScope({{blockSelectionMode, 0}, {pasteKind, 2}}, false); });
    SetKeyHandler(27, [] {
        armScope({{insertAllVoices, 1}, {insertBarScope, 0}, {deleteAllVoices, 0}, {deleteBarScope, 0}}, false);
    });
    SetKeyHandler(28, [] {
        // Key 28 and key 40 differ only in insertMode2Scope and the cursor offsets; 52 and 60
        // differ the same way.
        settings()[insertMode2Scope] = 0;
        armScope({{insertBarScope, 1}, {insertAllVoices, 0}, {deleteAllVoices, 0}, {deleteBarScope, 0}}, true);
    });
    SetKeyHandler(40, [] {
        settings()[insertMode2Scope] = 1;
        armScope({{insertBarScope, 1}, {insertAllVoices, 0}, {deleteAllVoices, 0}, {deleteBarScope, 0}}, false);
    });
    SetKeyHandler(51, [] {
        armScope({{deleteAllVoices, 1}, {insertAllVoices, 0}, {insertBarScope, 0}, {deleteBarScope, 0}}, false);
    });
    SetKeyHandler(52, [] {
        settings()[insertMode2Scope] = 0;
        armScope({{deleteBarScope, 1}, {insertAllVoices, 0}, {deleteAllVoices, 0}, {insertBarScope, 0}}, true);
    });
    SetKeyHandler(60, [] {
        settings()[insertMode2Scope] = 1;
        armScope({{deleteBarScope, 1}, {insertAllVoices, 0}, {deleteAllVoices, 0}, {insertBarScope, 0}}, false);
    });
    SetKeyHandler(19, [] {
        // Redraw and the end of insert mode happen whether or not the delete hook exists.
        settings()[oneShotCommand] = 1;
        if (const auto& erase = commandHooks().deleteSelectedBlock)
            erase();
        else
            ShowStatusText("该功能尚未提供。");
        RequestRedraw();
        ReleaseInsertModeButton();
    });
    SetKeyHandler(57, [] { flipSwitch(insertMode, 2, 57); });
    SetKeyHandler(83, [] { flipSwitch(autoGrouping, 1, 83); });
}

}  // namespace sonorel
