// Message boxes: style numbers decode to buttons, icon and default; the
// program's CR line breaks show as line breaks; tests answer boxes through
// the scripted answerer, and the real dialog maps its buttons to the
// classic answer codes and shows over the window the program shows.

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "platform/message_box.h"

namespace sonorel {
namespace {

using namespace BoxAnswer;

TEST(MessageBox, StyleDecoding)
{
    struct Case {
        int style;
        DecodedBoxStyle decoded;
    };
    const Case cases[] = {
        {0, {{ok}, BoxIcon::none, ok}},
        {1 + 16, {{ok, cancel}, BoxIcon::critical, ok}},
        {1 + 256, {{ok, cancel}, BoxIcon::none, cancel}},
        {563, {{yes, no, cancel}, BoxIcon::exclamation, cancel}},
        {36, {{yes, no}, BoxIcon::question, yes}},
        {4 + 48 + 256, {{yes, no}, BoxIcon::exclamation, no}},
        {64, {{ok}, BoxIcon::information, ok}},
        {4 + 512, {{yes, no}, BoxIcon::none, yes}},   // no third button: the first is default
        {2 + 32, {{ok}, BoxIcon::question, ok}},      // button sets the program never uses show OK
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(decodeBoxStyle(c.style), c.decoded);
    }
}

TEST(MessageBox, CarriageReturnsBecomeLineBreaks)
{
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"one\rtwo", "one\ntwo"}, Case{"one\r\ntwo", "one\ntwo"},
                          Case{" 需要继续吗？\r\r 注意", " 需要继续吗？\n\n 注意"}, Case{"end\r", "end\n"},
                          Case{"plain", "plain"}}) {
        EXPECT_EQ(boxText(c.in), c.out);
    }
}

TEST(MessageBox, ScriptedAnswersInOrderThenTheDefaultButton)
{
    MessageBoxAnswerer& answerer = answerMessageBoxes({no, yes});
    EXPECT_EQ(messageBox("文件已经修改，是否需要存盘?", 563, "保存文件信息"), no);
    EXPECT_EQ(messageBox("second", 36), yes);
    EXPECT_EQ(messageBox("third", 563, "t"), cancel);
    EXPECT_EQ(messageBox("fourth"), ok);
    ASSERT_EQ(answerer.asked.size(), 4u);
    EXPECT_EQ(answerer.asked[0].text, "文件已经修改，是否需要存盘?");
    EXPECT_EQ(answerer.asked[0].title, "保存文件信息");
    EXPECT_EQ(answerer.asked[0].style, 563);
    EXPECT_EQ(answerer.asked[2].answer, cancel);
    EXPECT_EQ(&answerMessageBoxes({ok}), &answerer) << "more answers go to the same answerer";
    EXPECT_EQ(answerer.answers.size(), 1u);
}

// Answers the next modal box by pressing the given button, after noting
// how the box looked.
struct SeenBox {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::StandardButtons buttons;
};

void pressWhenShown(QMessageBox::StandardButton press, SeenBox& seen)
{
    QTimer::singleShot(0, [press, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        seen.defaultButton = box->standardButton(box->defaultButton());
        seen.buttons = box->standardButtons();
        box->button(press)->click();
    });
}

TEST(MessageBox, RealDialogShowsTheStyleAndReturnsTheClassicCodes)
{
    struct Case {
        int style;
        QMessageBox::StandardButton press;
        int answer;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButtons buttons;
    };
    const auto ync = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const Case cases[] = {
        {563, QMessageBox::Cancel, cancel, QMessageBox::Warning, QMessageBox::Cancel, ync},
        {563, QMessageBox::Yes, yes, QMessageBox::Warning, QMessageBox::Cancel, ync},
        {308, QMessageBox::No, no, QMessageBox::Warning, QMessageBox::No, QMessageBox::Yes | QMessageBox::No},
        {1 + 16, QMessageBox::Ok, ok, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok | QMessageBox::Cancel},
        {64, QMessageBox::Ok, ok, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        SeenBox seen;
        pressWhenShown(c.press, seen);
        EXPECT_EQ(messageBox("第一行\r第二行 <b>", c.style, "系统检测信息"), c.answer);
        EXPECT_EQ(seen.text, QString("第一行\n第二行 <b>"));
        EXPECT_EQ(seen.title, QString("系统检测信息"));
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.defaultButton, c.defaultButton);
        EXPECT_EQ(seen.buttons, c.buttons);
    }
}

// With no window active (another program has the focus, or the activation
// has not come back yet), a box still belongs to the window shown: the main
// window, else the window shown in its place while it is hidden. As that
// window's transient it stays above it under a window manager.
TEST(MessageBox, ShowsOverTheWindowShownWhenNoneIsActive)
{
    QMainWindow editor;
    QDialog standIn(nullptr, Qt::Window);
    enum Owner { theEditor, theStandIn };
    struct Case {
        const char* name;
        bool editorShown, standInShown;
        Owner owner;
    };
    const Case cases[] = {
        {"editor alone", true, false, theEditor},
        {"editor hidden, stand-in shown", false, true, theStandIn},
        {"a window beside the editor", true, true, theEditor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.setVisible(c.editorShown);
        standIn.setVisible(c.standInShown);
        QApplication::processEvents();
        QApplication::setActiveWindow(nullptr);
        QWidget* parent = nullptr;
        QWindow* transientParent = nullptr;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            parent = box->parentWidget();
            transientParent = box->windowHandle()->transientParent();
            box->button(QMessageBox::Ok)->click();
        });
        EXPECT_EQ(messageBox("请先选择一个声部。"), ok);
        QWidget* owner = c.owner == theEditor ? static_cast<QWidget*>(&editor) : &standIn;
        EXPECT_EQ(parent, owner);
        EXPECT_EQ(transientParent, owner->windowHandle());
    }
}

}  // namespace
}  // namespace sonorel
