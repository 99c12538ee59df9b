/*
 * Converts between Qt key values and the program's numeric key codes, in both directions. Letters,
 * digits, keypad digits and function keys are computed as offsets from Qt::Key_A, Key_0 and
 * Key_F1, and the remaining keys go through the lookup tables. When two Qt keys share a code,
 * table order decides which one the reverse lookup returns. The keypad flag is checked first, so
 * keypad digits and operators get their own codes before the general rules apply.
 */
#include "platform/key_codes.h"

#include <QKeyEvent>
#include <array>

namespace sonorel {
namespace {

struct KeyPair {
    int qtKey;
    int code;
};

// Keys outside the letter, digit and function-key runs. Where two Qt keys
// give one code, the unshifted one comes first (QtKeyForKeyCode takes it).
constexpr KeyPair otherKeys[] = {
    {Qt::Key_Backspace, 8},   {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},     {Qt::Key_Enter, 13},        {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},    {Qt::Key_Alt, 18},          {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},   {Qt::Key_Escape, 27},       {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},     {Qt::Key_PageDown, 34},     {Qt::Key_End, 35},
    {Qt::Key_Home, 36},       {Qt::Key_Left, 37},         {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},      {Qt::Key_Down, 40},         {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},     {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},       {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},      {Qt::Key_Comma, 188},       {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},     {Qt::Key_Underscore, 189},  {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},   {Qt::Key_Slash, 191},       {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192},  {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220},   {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
};

// Shifted digits of a US layout give the digit's code.
constexpr std::array<int, 10> shiftedDigits = {
    Qt::Key_ParenRight, Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign, Qt::Key_Dollar,
    Qt::Key_Percent, Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft,
};

// Keypad operators: code, Qt key.
constexpr KeyPair keypadOperators[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

}  // namespace

int KeyCodeForQtKey(int qtKey, bool keypad)
{
    if (keypad) {
        // Keypad 5 gives 96 + 5 = 101, while the same key without the keypad flag gives 53.
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return 96 + (qtKey - Qt::Key_0);
        for (const KeyPair& k : keypadOperators)
            if (k.qtKey == qtKey)
                return k.code;
        if (qtKey == Qt::Key_Enter)
            return 13;
        // Keypad keys with Num Lock off act as the editing keys below.
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 48 + (qtKey - Qt::Key_0);
    // Works because Qt numbers F1 to F24 consecutively. F24 gives 112 + 23 = 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);
    // The table index is the digit, so Key_At at index 2 gives 48 + 2 = 50, the same code as the 2
    // key.
    for (std::size_t d = 0; d < shiftedDigits.size(); ++d)
        if (shiftedDigits[d] == qtKey)
            return 48 + static_cast<int>(d);
    for (const KeyPair& k : otherKeys)
        if (k.qtKey == qtKey)
            return k.code;
    // Any key not matched above, including modifier-only keys missing from the table, gives 0.
    return 0;
}

int KeyCodeForKeyEvent(const QKeyEvent& event)
{
    return KeyCodeForQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

bool keyCodeNeedsKeypad(int code)
{
    // These codes, 96 to 111 except 108, are the ones KeyCodeForQtKey gives only through its
    // keypad branch.
    return (code >= 96 && code <= 107) || (code >= 109 && code <= 111);
}

int QtKeyForKeyCode(int code)
{
    if (code >= 65 && code <= 90)
        return Qt::Key_A + (code - 65);
    if (code >= 48 && code <= 57)
        return Qt::Key_0 + (code - 48);
    // Keypad digit codes map back to the plain digit key, so 101 gives Key_5. The caller must add
    // KeypadModifier for it to round-trip.
    if (code >= 96 && code <= 105)
        return Qt::Key_0 + (code - 96);
    if (code >= 112 && code <= 135)
        return Qt::Key_F1 + (code - 112);
    // Searched before otherKeys, so 110 gives Key_Period, the first entry for that code.
    for (const KeyPair& k : keypadOperators)
        if (k.code == code)
            return k.qtKey;
    for (const KeyPair& k : otherKeys)
        if (k.code == code)
            return k.qtKey;
    return Qt::Key_unknown;
}

}  // namespace sonorel
