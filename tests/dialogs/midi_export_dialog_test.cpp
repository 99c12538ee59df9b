// The MIDI export texts dialog on its real widgets, offscreen: the byte
// limits of its three boxes (GB18030 bytes), OK and Cancel, the stereo button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/midi_export_dialog.h"
#include "model/score_header.h"

namespace sonorel {
namespace {

class MidiExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from the dialog model fixture, and the three header texts are then
        // overwritten so load() has known values to put in the boxes.
        test::startDialogModel();
        ScoreHeader& h = scoreHeader();
        h.midiWorkName = "旧名";
        h.midiCopyright = "旧版权";
        h.midiExtraInfo = "旧信息";
    }
    // toStdString yields UTF-8, so expected values here are plain UTF-8 literals, whatever
    // encoding the byte limits are counted in.
    static std::string text(QPlainTextEdit* e) { return e->toPlainText().toStdString(); }
    // Builds n copies of s. For example, repeat("中", 62) is 62 characters, which the case names
    // count as 124 GB18030 bytes, two per character.
    static std::string repeat(const std::string& s, int n)
    {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    }
};

// load() fills the captions and copies each header text into its box by index. After show(),
// cutOffControls must report no clipped control, and a screenshot is saved for inspection.
TEST_F(MidiExportDialogTest, TextsAndBoxesAtLoad)
{
    MidiExportDialog d;
    d.load();
    EXPECT_EQ(d.windowTitle(), "转换MIDI");
    EXPECT_EQ(d.Label1[1]->text(), "请为您的作品取名");
    EXPECT_EQ(d.Label1[0]->text(), "请输入您的版权信息");
    EXPECT_EQ(d.Label1[2]->text(), "请输入附加信息");
    EXPECT_EQ(d.Command3->text(), "设置立体声");
    EXPECT_EQ(d.Command1->text(), "确 定");
    EXPECT_EQ(d.Command2->text(), "取 消");
    EXPECT_EQ(text(d.txtNote[1]), "旧名");
    EXPECT_EQ(text(d.txtNote[0]), "旧版权");
    EXPECT_EQ(text(d.txtNote[2]), "旧信息");
    d.show();
    // The second call to cutOffControls prints the clipped controls' names when the check fails.
    EXPECT_TRUE(test::cutOffControls(&d).isEmpty()) << test::cutOffControls(&d).toStdString();
    test::saveScreenshot(&d, "midi_export_dialog.png");
}

TEST_F(MidiExportDialogTest, EachBoxKeepsBelowItsByteLimit)
{
    const std::string fourByte = "\xF0\xA0\x80\x80";  // U+20000: four bytes in GB18030
    struct Case {
        const char* what;
        int box;
        std::string before;
        std::string added;
        bool accepted;
    };
    // Each case puts 'before' in one box, moves the cursor to the end and adds 'added'. Accepted
    // means the box then holds before plus added; otherwise it still holds before. Worked example:
    // 121 ASCII bytes plus a four-byte character make 125 bytes and are kept, while 122 plus four
    // make 126 and are refused.
    const Case cases[] = {
        {"title: the 63rd Chinese character is the 126th byte", 1, repeat("中", 62), "中", false},
        {"title: a 125th ASCII byte", 1, std::string(124, 'a'), "a", true},
        {"title: the 126th ASCII byte", 1, std::string(125, 'a'), "a", false},
        {"title: a four-byte character counts 4", 1, std::string(121, 'a'), fourByte, true},
        {"title: a four-byte character to 126 bytes", 1, std::string(122, 'a'), fourByte, false},
        {"copyright: exactly 100 bytes", 0, std::string(99, 'c'), "c", true},
        {"copyright: 101 bytes", 0, std::string(100, 'c'), "c", false},
        {"copyright: a Chinese character to 101 bytes", 0, std::string(99, 'c'), "版", false},
        {"extra information: 125 bytes", 2, repeat("附", 62), "x", true},
        {"extra information: 126 bytes", 2, repeat("附", 62), "附", false},
    };
    for (const Case& c : cases) {
        MidiExportDialog d;
        d.load();
        QPlainTextEdit* box = d.txtNote[static_cast<std::size_t>(c.box)];
        box->setPlainText(QString::fromStdString(c.before));
        // Checks that the starting text went in whole, so any difference found afterwards comes
        // from the addition alone.
        ASSERT_EQ(text(box), c.before) << c.what;
        box->moveCursor(QTextCursor::End);
        // The way the addition arrives is chosen by the string. A one-byte string is typed as key
        // clicks, the four-byte character is pasted with insertPlainText, and any other multi-byte
        // character, such as a Chinese one, is committed through an input method event. The limit
        // has to hold on all three paths.
        if (c.added.size() == 1) {
            QTest::keyClicks(box, QString::fromStdString(c.added));  // typed
        } else if (c.added != fourByte) {
            // Typed through an input method: the character arrives committed.
            QInputMethodEvent typed;
            typed.setCommitString(QString::fromStdString(c.added));
            QApplication::sendEvent(box, &typed);
        } else {
            box->insertPlainText(QString::fromStdString(c.added));  // pasted
        }
        EXPECT_EQ(text(box), c.accepted ? c.before + c.added : c.before) << c.what;
        // Whether or not the addition was kept, the box's GB18030 length must stay below its
        // limit.
        EXPECT_LT(Gb18030Length(text(box)), static_cast<std::size_t>(MidiExportDialog::byteLimit[static_cast<std::size_t>(c.box)]));
    }
}

TEST_F(MidiExportDialogTest, AStoredTextOverTheLimitEmptiesItsBox)
{
    scoreHeader().midiCopyright = std::string(101, 'x');
    scoreHeader().midiDialogCopyright = std::string(101, 'x');
    MidiExportDialog d;
    d.load();
    EXPECT_EQ(text(d.txtNote[0]), "");
    EXPECT_EQ(text(d.txtNote[1]), "旧名");
}

TEST_F(MidiExportDialogTest, OkStoresTheTextsCancelKeepsTheOldOnes)
{
    {
        MidiExportDialog d;
        d.load();
        d.txtNote[1]->setPlainText("新曲");
        d.txtNote[0]->setPlainText("");
        QTest::mouseClick(d.Command2, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(scoreHeader().midiWorkName, "旧名");
    EXPECT_EQ(scoreHeader().midiCopyright, "旧版权");
    {
        MidiExportDialog d;
        d.load();
        EXPECT_EQ(text(d.txtNote[1]), "旧名");
        d.txtNote[1]->setPlainText("新曲");
        d.txtNote[0]->setPlainText("");
        d.txtNote[2]->setPlainText("第二行\n附加");
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(scoreHeader().midiWorkName, "新曲");
    EXPECT_EQ(scoreHeader().midiCopyright, "");
    EXPECT_EQ(scoreHeader().midiExtraInfo, "第二行\n附加");
}

TEST_F(MidiExportDialogTest, TheStereoButtonCallsItsHook)
{
    MidiExportDialog d;
    d.load();
    int shown = 0;
    d.showStereo = [&] { ++shown; };
    QTest::mouseClick(d.Command3, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace sonorel
