// The Qt key -> key code table the keyboard layouts and key tables use.

#include <QKeyEvent>
#include <gtest/gtest.h>

#include "platform/key_codes.h"

namespace sonorel {
namespace {

// Each case pairs a Qt key and its keypad flag with a classic code. Keypad digits differ from
// top-row digits: Key_0 gives 48, but 96 on the keypad. Shifted symbols take the code of their
// unshifted key, so Exclam gives 49 and ParenLeft gives 57, and Semicolon and Colon share 186.
// Keys without a code give 0.
TEST(KeyCodes, KeysGiveTheirClassicCodes)
{
    struct Case {
        int qtKey;
        bool keypad;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_A, false, 65},         {Qt::Key_Z, false, 90},          {Qt::Key_0, false, 48},
        {Qt::Key_9, false, 57},         {Qt::Key_0, true, 96},           {Qt::Key_9, true, 105},
        {Qt::Key_Asterisk, true, 106},  {Qt::Key_Plus, true, 107},       {Qt::Key_Minus, true, 109},
        {Qt::Key_Period, true, 110},    {Qt::Key_Slash, true, 111},      {Qt::Key_Enter, true, 13},
        {Qt::Key_F1, false, 112},       {Qt::Key_F12, false, 123},       {Qt::Key_Space, false, 32},
        {Qt::Key_Backspace, false, 8},  {Qt::Key_Insert, false, 45},     {Qt::Key_Left, false, 37},
        {Qt::Key_Down, false, 40},      {Qt::Key_Semicolon, false, 186}, {Qt::Key_Colon, false, 186},
        {Qt::Key_Comma, false, 188},    {Qt::Key_Period, false, 190},    {Qt::Key_Slash, false, 191},
        {Qt::Key_Minus, false, 189},    {Qt::Key_BracketLeft, false, 219}, {Qt::Key_Apostrophe, false, 222},
        {Qt::Key_Exclam, false, 49},    {Qt::Key_ParenLeft, false, 57},  {Qt::Key_Shift, false, 16},
        {Qt::Key_unknown, false, 0},    {Qt::Key_MediaPlay, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeForQtKey(c.qtKey, c.keypad), c.code) << std::hex << c.qtKey << " keypad " << c.keypad;
}

TEST(KeyCodes, EveryCodeAKeyGivesLeadsBackToThatCode)
{
    // Round trip over codes 1 to 255. Every code that has a Qt key maps back to itself when the
    // keypad flag comes from keyCodeNeedsKeypad. Codes without a key are skipped.
    for (int code = 1; code <= 255; ++code) {
        int key = QtKeyForKeyCode(code);
        if (key == Qt::Key_unknown)
            continue;
        EXPECT_EQ(KeyCodeForQtKey(key, keyCodeNeedsKeypad(code)), code) << code;
    }
    // Code 0 has no key.
    EXPECT_EQ(QtKeyForKeyCode(0), Qt::Key_unknown);
}

TEST(KeyCodes, AKeyEventTakesItsKeypadModifier)
{
    QKeyEvent keypad(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
    QKeyEvent shiftedLetter(QEvent::KeyPress, Qt::Key_Q, Qt::ShiftModifier, "Q");
    // KeypadModifier turns Key_5 into the keypad code 96 + 5 = 101.
    EXPECT_EQ(KeyCodeForKeyEvent(keypad), 101);
    // Shift does not change a letter's code: Q stays 81.
    EXPECT_EQ(KeyCodeForKeyEvent(shiftedLetter), 81);
}

}  // namespace
}  // namespace sonorel
