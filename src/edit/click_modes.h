#pragma once
// Clicks that pick a position for another operation instead of placing a
// symbol: the corners of a block to copy, the target of a paste, the place
// where columns are inserted or deleted, the corners of a hand-beamed group,
// the point the keyboard-conversion dialog asks for, and free texts in their
// own font.

#include <functional>
#include <string>
#include <string_view>

namespace sonorel {

// What the text tool shows and returns.
struct FreeTextInput {
    std::string text;
    std::string fontName;
    bool bold = false;
    bool italic = false;
    double size = 12;  // points
    // The clicked cell (for placing the dialog beside it).
    int column = 0, row = 0, line = 0;
};

struct ClickModeHooks {
    // The text dialog with its font dialog, filled with `input`; false on
    // Cancel. Empty: the text tool says it is not available.
    std::function<bool(FreeTextInput& input)> askFreeText;
    // The keyboard-conversion dialog, shown for the point just picked
    // (pickedPoint1..3). Empty: the status bar says it is not available.
    std::function<void()> showPickedPoint;
};
ClickModeHooks& clickModeHooks();

// The record a text cell keeps: "text~font~bold~italic~size~", bold and
// italic as True or False, the size as a plain decimal ("10.5"). A "~" in a
// field would split the record: it is stored as "～".
std::string FreeTextRecord(const FreeTextInput& input);
// The fields of a stored record (the default font and 12 points where a
// field is missing); false for a cell text that is no record.
bool ReadFreeTextRecord(std::string_view record, FreeTextInput& out);

// Entries of the placement's mode order this module handles: 1 point
// picking, 2..5 column shifts, 6 and 7 the pastes, 8 and 9 the block
// corners, 10 and 11 the beam corners, and the free-text kind 976. Returns
// true when it handled the click.
bool RunClickMode(int entry, int column, int row, int line);

// The free-text tool at a cell the placement prepared: an existing text is
// offered for editing in its own font; Cancel leaves the cell as it was.
void PlaceFreeText(int column, int row, int line);

// Installs RunClickMode in front of whatever handles the other entries.
void InstallClickModes();

}  // namespace sonorel
