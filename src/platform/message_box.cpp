/*
 * Shows message boxes described by the classic style numbers, or answers them from a scripted
 * answerer. messageBox decodes the style once. With an answerer installed in the process state, it
 * takes the next queued answer or the default, records the box and returns without a window.
 * Otherwise showDialog builds a modal QMessageBox with one standard button per decoded answer.
 * answerMessageBoxes creates the answerer on first use and appends answers to it, so later
 * messageBox calls use it while it stays installed.
 */
#include "platform/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "model/process_state.h"
#include "platform/dialog_owner.h"

namespace sonorel {
namespace {

struct AnswererState {
    std::unique_ptr<MessageBoxAnswerer> answerer;
};

// Any answer other than cancel, yes or no shows as an OK button.
QMessageBox::StandardButton standardButton(int answer)
{
    switch (answer) {
    case BoxAnswer::cancel:
        return QMessageBox::Cancel;
    case BoxAnswer::yes:
        return QMessageBox::Yes;
    case BoxAnswer::no:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon qtIcon(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::critical:
        return QMessageBox::Critical;
    case BoxIcon::question:
        return QMessageBox::Question;
    case BoxIcon::exclamation:
        return QMessageBox::Warning;
    case BoxIcon::information:
        return QMessageBox::Information;
    case BoxIcon::none:
        break;
    }
    return QMessageBox::NoIcon;
}

int showDialog(const std::string& text, const DecodedBoxStyle& decoded, std::string_view title)
{
    QMessageBox box(DialogOwner());
    // An empty title falls back to the application's display name.
    box.setWindowTitle(title.empty() ? QApplication::applicationDisplayName()
                                     : QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    // Plain text keeps characters such as "<" in program messages from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    box.setIcon(qtIcon(decoded.icon));
    // Remembers each button's answer, because the clicked button is identified only by its
    // pointer.
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int answer : decoded.buttons) {
        QPushButton* b = box.addButton(standardButton(answer));
        buttons.emplace_back(b, answer);
        if (answer == decoded.defaultAnswer)
            box.setDefaultButton(b);
    }
    box.exec();
    for (const auto& [button, answer] : buttons)
        if (button == box.clickedButton())
            return answer;
    // Closed without a button: Cancel when the box has one, else its default.
    for (int answer : decoded.buttons)
        if (answer == BoxAnswer::cancel)
            return answer;
    // With no Cancel button, closing the window returns the default answer, for example Yes in a
    // Yes/No box whose default is Yes.
    return decoded.defaultAnswer;
}

}  // namespace

DecodedBoxStyle decodeBoxStyle(int style)
{
    using namespace BoxAnswer;
    DecodedBoxStyle d;
    // The low four bits select the buttons, bits 4 to 7 the icon and bits 8 to 11 the default
    // index. Style 292 = 4 + 32 + 256 gives Yes/No, a question icon and default No.
    switch (style & 0xF) {
    case BoxStyle::okCancel:
        d.buttons = {ok, cancel};
        break;
    case BoxStyle::yesNoCancel:
        d.buttons = {yes, no, cancel};
        break;
    case BoxStyle::yesNo:
        d.buttons = {yes, no};
        break;
    default:
        d.buttons = {ok};
        break;
    }
    switch (style & 0xF0) {
    case BoxStyle::critical:
        d.icon = BoxIcon::critical;
        break;
    case BoxStyle::question:
        d.icon = BoxIcon::question;
        break;
    case BoxStyle::exclamation:
        d.icon = BoxIcon::exclamation;
        break;
    case BoxStyle::information:
        d.icon = BoxIcon::information;
        break;
    default:
        break;
    }
    std::size_t index = static_cast<std::size_t>((style & 0xF00) >> 8);
    // An index past the last button falls back to the first one, so style 512 with its single OK
    // button defaults to OK.
    d.defaultAnswer = d.buttons[index < d.buttons.size() ? index : 0];
    return d;
}

std::string boxText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        // "\r\n" and a lone "\r" both become one "\n", so "a\r\nb\rc" turns into "a\nb\nc".
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

int messageBox(std::string_view text, int style, std::string_view title)
{
    DecodedBoxStyle decoded = decodeBoxStyle(style);
    // The scripted answerer receives the raw text, not the boxText version, so tests see the exact
    // text that was passed in.
    if (MessageBoxAnswerer* answerer = processState<AnswererState>().answerer.get()) {
        // When the queue is empty, the answer falls back to the decoded default button, the same
        // answer pressing Enter would give.
        int answer = decoded.defaultAnswer;
        if (!answerer->answers.empty()) {
            answer = answerer->answers.front();
            answerer->answers.pop_front();
        }
        answerer->asked.push_back({std::string(text), std::string(title), style, answer});
        return answer;
    }
    return showDialog(boxText(text), decoded, title);
}

MessageBoxAnswerer& answerMessageBoxes(std::initializer_list<int> answers)
{
    auto& state = processState<AnswererState>();
    // Created once, with later calls only appending answers, so answers queued earlier stay ahead
    // in the queue.
    if (!state.answerer)
        state.answerer = std::make_unique<MessageBoxAnswerer>();
    state.answerer->answers.insert(state.answerer->answers.end(), answers.begin(), answers.end());
    return *state.answerer;
}

}  // namespace sonorel
