#pragma once
// Key codes: the numbers 0..255 the program's key tables and files use for
// computer keys (keyboard layouts "zdy1".."zdy4", held-key flags, the shortcut
// tables). They are the classic virtual-key numbers:
//   letters A..Z 65..90 (whatever the case or Shift), digits 0..9 48..57,
//   keypad digits 96..105 and keypad * + - . / 106, 107, 109, 110, 111,
//   F1..F24 112..135, Backspace 8, Tab 9, Enter 13, Shift 16, Ctrl 17, Alt 18,
//   Pause 19, Caps Lock 20, Esc 27, Space 32, Page Up/Down 33/34, End 35,
//   Home 36, arrows 37..40 (left, up, right, down), Insert 45, Delete 46,
//   Num Lock 144, Scroll Lock 145, and the punctuation keys of a US layout:
//   ; 186, = 187, , 188, - 189, . 190, / 191, ` 192, [ 219, \ 220, ] 221, ' 222
//   (their shifted characters give the same code: ":" is 186 like ";").
// A key with no code gives 0.

#include <Qt>

class QKeyEvent;

namespace sonorel {

// The code of a Qt key; `keypad` is true when the key came from the keypad
// (Qt::KeypadModifier), which gives digits and operators their keypad codes.
int KeyCodeForQtKey(int qtKey, bool keypad = false);
// The code of a key event (its key and its keypad modifier).
int KeyCodeForKeyEvent(const QKeyEvent& event);
// A Qt key that gives `code` (the keypad ones need Qt::KeypadModifier as
// well: see keyCodeNeedsKeypad); Qt::Key_unknown for a code no key gives.
int QtKeyForKeyCode(int code);
bool keyCodeNeedsKeypad(int code);

}  // namespace sonorel
