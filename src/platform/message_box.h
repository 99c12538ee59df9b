#pragma once
// Message boxes in the program's classic style numbers:
//   buttons  0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No
//   icon    16 critical, 32 question, 48 exclamation, 64 information
//   default +0 first button, +256 second, +512 third
// and answers 1 OK, 2 Cancel, 6 Yes, 7 No. The program's message texts break
// lines with carriage returns; they are shown as line breaks.
//
// Tests answer boxes without a window: answerMessageBoxes() installs a
// scripted answerer for the rest of the test, which also records each box.

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sonorel {

namespace BoxStyle {
inline constexpr int okOnly = 0, okCancel = 1, yesNoCancel = 3, yesNo = 4;
inline constexpr int critical = 16, question = 32, exclamation = 48, information = 64;
inline constexpr int defaultButton2 = 256, defaultButton3 = 512;
}  // namespace BoxStyle

namespace BoxAnswer {
inline constexpr int ok = 1, cancel = 2, yes = 6, no = 7;
}  // namespace BoxAnswer

enum class BoxIcon { none, critical, question, exclamation, information };

struct DecodedBoxStyle {
    std::vector<int> buttons;  // the answers of the buttons, in order
    BoxIcon icon = BoxIcon::none;
    int defaultAnswer = BoxAnswer::ok;  // the answer of the default button
    bool operator==(const DecodedBoxStyle&) const = default;
};

// The buttons, icon and default of a style number. Unknown button sets show
// OK alone; a default past the last button falls back to the first.
DecodedBoxStyle decodeBoxStyle(int style);

// The text as shown: CR LF and lone CR become line feeds.
std::string boxText(std::string_view text);

// Shows a modal box (or asks the scripted answerer) and returns the answer.
int messageBox(std::string_view text, int style = BoxStyle::okOnly, std::string_view title = {});

struct AskedBox {
    std::string text;  // as the program passed it
    std::string title;
    int style = 0;
    int answer = 0;
};

struct MessageBoxAnswerer {
    std::deque<int> answers;     // answered in order; when empty, the default button answers
    std::vector<AskedBox> asked; // every box asked, with the answer given
};

// Installs the scripted answerer (or adds answers to the one installed) and returns it.
MessageBoxAnswerer& answerMessageBoxes(std::initializer_list<int> answers = {});

}  // namespace sonorel
