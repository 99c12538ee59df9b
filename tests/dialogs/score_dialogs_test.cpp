// The small score dialogs driven offscreen as a user would: key selection,
// the staff key picker, stereo, instrument marks, part output, grace notes,
// line properties, credits, text entry, bar-number style and page number.
// Cancel and the close box are checked against whole records and cells.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <vector>

#include "commands/undo_commands.h"
#include "dialog_fixture.h"
#include "dialogs/grace_note_dialog.h"
#include "dialogs/key_select_dialog.h"
#include "dialogs/line_settings_dialog.h"
#include "dialogs/small_score_dialogs.h"
#include "dialogs/staff_key_dialog.h"
#include "dialogs/voice_dialogs.h"
#include "edit/begin_undo_step.h"
#include "marks/bar_numbers.h"
#include "model/key_signature_tool.h"
#include "model/option_defaults.h"
#include "model/score_dialog_hooks.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/message_box.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Drives the small score dialogs with clicks, typing and the close box, and checks what each
// writes into the shared settings, tables, header, grid and key values. Some dialogs store on
// every change, others only on their store button. Several tests compare whole records or grid
// areas to show that cancel or the close box leaves them as they were. Message boxes are answered
// from a queued list and recorded. The grace-note tests open an undo step as the grace-note click
// would, so one undo removes the click and the dialog's notes together.
class ScoreDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::startDialogModel();
        boxes = &answerMessageBoxes();
        // Clears queued answers so one test's yes or no cannot answer another test's box.
        boxes->answers.clear();
    }
    MessageBoxAnswerer* boxes = nullptr;
};

// Closing through the window's close box.
void closeBox(QDialog& d)
{
    // Showing first makes close() act on a visible window, as a click on the close box does.
    d.show();
    d.close();
}

// ---- key selection --------------------------------------------------------

TEST_F(ScoreDialogsTest, KeyButtonsGiveTheirKeyCodes)
{
    // The fifteen buttons map to key codes in this order. Some captions share a code: 1=bC and 1=B
    // both give 1, and 1=bG and 1=#F both give 8.
    const int expected[15] = {1, 9, 8, 4, 3, 11, 10, 6, 5, 1, 0, 8, 7, 3, 2};
    const char* captions[15] = {"1=bC", "1=G",  "1=bG", "1=D", "1=bD", "1=A",  "1=bA", "1=E",
                                "1=bE", "1=B",  "1=bB", "1=#F", "1=F", "1=#C", "1=C"};
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(captions[i]);
        // -5 is a value no button gives, so a missed write shows up.
        keyDialogValues().ChosenKeyCode = -5;
        KeySelectDialog d;
        EXPECT_EQ(d.Command1[i]->text(), captions[i]);
        d.Command1[i]->click();
        d.Command2->click();
        EXPECT_EQ(keyDialogValues().ChosenKeyCode, expected[i]);
    }
}

TEST_F(ScoreDialogsTest, KeyDialogCloseAndTarget)
{
    {  // closed with no key: C
        // Closing without pressing a key gives 2, the code of 1=C, even though 9 was stored.
        keyDialogValues().ChosenKeyCode = 9;
        KeySelectDialog d;
        closeBox(d);
        EXPECT_EQ(keyDialogValues().ChosenKeyCode, 2);
    }
    {  // the later choice wins
        KeySelectDialog d;
        d.Command1[1]->click();
        // Of two presses, the later one, 1=F, gives 7, and the close box keeps it rather than
        // falling back to C.
        d.Command1[12]->click();
        closeBox(d);
        EXPECT_EQ(keyDialogValues().ChosenKeyCode, 7);
    }
    {  // for keyboard transcription the tool's key is not touched
        // With keyDialogTarget 1 the choice goes to transcriptionKey (1=G gives 9), and
        // ChosenKeyCode keeps its 4.
        settings()[S::keyDialogTarget] = 1;
        keyDialogValues().ChosenKeyCode = 4;
        KeySelectDialog d;
        d.Command1[1]->click();
        d.Command2->click();
        EXPECT_EQ(settings()[S::transcriptionKey], 9);
        EXPECT_EQ(keyDialogValues().ChosenKeyCode, 4);
    }
}

TEST_F(ScoreDialogsTest, StaffKeyPickerStoresAtOnce)
{
    KeyDialogValues& v = keyDialogValues();
    EXPECT_EQ(v.调号作用到以后所有行, 0);  // the box starts ticked
    StaffKeyDialog d;
    EXPECT_TRUE(d.Check1->isChecked());
    EXPECT_EQ(d.List1->count(), 15);
    // Each row stores its count at once; the count is 7 minus the row, so row 0 gives 7, row 7
    // gives 0 and row 14 gives -7.
    const std::vector<std::pair<int, int>> rows = {{0, 7}, {6, 1}, {7, 0}, {8, -1}, {14, -7}};
    for (auto [row, count] : rows) {
        d.List1->setCurrentRow(row);
        EXPECT_EQ(v.五线谱升降数, count) << d.List1->item(row)->text().toStdString();
    }
    EXPECT_EQ(d.List1->item(7)->text(), "没有升降");
    // The check box toggles the stored flag between 0, ticked, and -1.
    d.Check1->click();
    EXPECT_EQ(v.调号作用到以后所有行, -1);
    d.Check1->click();
    EXPECT_EQ(v.调号作用到以后所有行, 0);
    // Each of the seven clef buttons stores 10 plus its index and carries an icon.
    for (int i = 0; i < 7; ++i) {
        d.Command1[i]->click();
        EXPECT_EQ(v.五线谱谱号, 10 + i);
        EXPECT_FALSE(d.Command1[i]->icon().isNull());
    }
}

// ---- per-voice dialogs ------------------------------------------------------

TEST_F(ScoreDialogsTest, StereoWritesOnOkOnly)
{
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = 3;
    // Voice v gets pan 10 + v so every voice's value is distinct; panBefore keeps all 17.
    for (int v = 0; v < 17; ++v)
        s.voicePan(v) = static_cast<float>(10 + v);
    const auto panBefore = [&] {
        std::vector<float> p;
        for (int v = 0; v < 17; ++v)
            p.push_back(s.voicePan(v));
        return p;
    }();
    {
        StereoDialog d;
        // The label for bar v is Label1[16 + v], so voice 1 shows 11 on bar 1 and on label 17.
        EXPECT_EQ(d.HScroll1[1]->value(), 11);
        EXPECT_EQ(d.Label1[17]->text(), "11");
        // Voices beyond voicesPerSystem show 64 on disabled bars, whatever is stored for them.
        for (int v = 3; v < 16; ++v) {
            EXPECT_EQ(d.HScroll1[v]->value(), 64);
            EXPECT_EQ(d.Label1[16 + v]->text(), "64");
            EXPECT_FALSE(d.HScroll1[v]->isEnabled());
        }
        d.HScroll1[0]->setValue(100);
        EXPECT_EQ(d.Label1[16]->text(), "100");
        d.Command2->click();  // cancel
    }
    EXPECT_EQ(s.voicePan(0), panBefore[0]);
    {
        StereoDialog d;
        d.HScroll1[0]->setValue(100);
        closeBox(d);
    }
    EXPECT_EQ(s.voicePan(0), panBefore[0]);
    {
        StereoDialog d;
        d.HScroll1[0]->setValue(100);
        d.HScroll1[2]->setValue(0);
        // Only OK writes. Voices 0 and 2 take their moved values, voice 1 keeps its own, and
        // disabled voices keep their stored pan rather than the 64 shown.
        d.Command1->click();
    }
    EXPECT_EQ(s.voicePan(0), 100);
    EXPECT_EQ(s.voicePan(1), panBefore[1]);
    EXPECT_EQ(s.voicePan(2), 0);
    for (int v = 3; v < 16; ++v)  // (voice 16's pan shares its field with the dialog's copy)
        EXPECT_EQ(s.voicePan(v), panBefore[static_cast<std::size_t>(v)]) << v;
}

TEST_F(ScoreDialogsTest, InstrumentMarksAreInForceAsTyped)
{
    settings()[S::voicesPerSystem] = 2;
    ScoreTables& t = tables();
    // Mark 5 lies beyond the two voices, so the dialog shows it empty and disabled and never
    // overwrites it.
    t.instrumentMarks[0] = "笛";
    t.instrumentMarks[5] = "beyond";
    InstrumentMarksDialog d;
    EXPECT_EQ(d.Text1[0]->text(), "笛");
    EXPECT_EQ(d.Text1[5]->text(), "");
    EXPECT_FALSE(d.Text1[5]->isEnabled());
    d.Text1[1]->insert(QStringLiteral("二"));  // typed one character at a time
    d.Text1[1]->insert(QStringLiteral("胡"));
    // Each edit stores at once, so the mark is in the table before any button is pressed, and the
    // close box keeps it.
    EXPECT_EQ(t.instrumentMarks[1], "二胡");
    closeBox(d);
    EXPECT_EQ(t.instrumentMarks[1], "二胡");
    EXPECT_EQ(t.instrumentMarks[5], "beyond");
}

TEST_F(ScoreDialogsTest, PartOutputHidesEveryLineOfAVoice)
{
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = 3;
    s[S::lastLineIndex] = 11;
    ScoreTables& t = tables();
    PartOutputDialog d;
    EXPECT_TRUE(d.Check1[1]->isChecked());
    EXPECT_FALSE(d.Check1[3]->isEnabled());
    d.Check1[1]->click();
    d.Command1->click();
    for (int line = 0; line <= 11; ++line)
        EXPECT_EQ(t.lines[line].hidden, line % 3 == 1 ? 1 : 0) << line;
    EXPECT_EQ(t.lines[13].hidden, 0);  // past lastLineIndex
    d.Check1[1]->click();
    d.Command1->click();
    for (int line = 0; line <= 11; ++line)
        EXPECT_EQ(t.lines[line].hidden, 0) << line;

    // Every voice unticked: refused, nothing changes.
    for (int v = 0; v < 3; ++v)
        d.Check1[v]->setChecked(false);
    d.Command1->click();
    ASSERT_EQ(boxes->asked.size(), 1u);
    EXPECT_EQ(boxes->asked[0].text, MsgNoVoiceShown);
    for (int line = 0; line <= 11; ++line)
        EXPECT_EQ(t.lines[line].hidden, 0) << line;

    // A voice whose first line is shown shows ticked.
    t.lines[4].hidden = 1;
    PartOutputDialog again;
    EXPECT_TRUE(again.Check1[1]->isChecked());
}

// ---- grace notes ------------------------------------------------------------

class GraceNoteTest : public ScoreDialogsTest {
protected:
    // Every grace-note test anchors at column 10 with 3 as the grid's third index.
    static constexpr int c = 10, L = 3;
    void SetUp() override
    {
        ScoreDialogsTest::SetUp();
        // Resets the remembered choices, which otherwise carry over from one dialog to the next,
        // as the last grace-note test shows.
        graceChoices() = {};
        // Something already in the area: a counter, a note under the anchor.
        grid().at(c - 1, 46, L).符号类别 = 2;
        grid().at(c, 20, L).符号类别 = Sym::Dot;
        grid().at(c + 1, 19, L).音符头 = 4;
        // The snapshot is taken before the undo step, so expectGridAsBefore demands that the three
        // seeded cells come back as well as the anchor.
        before = grid();
        // The grace-note click: a new step holding the anchor, then type 93.
        BeginUndoStep();
        RecordUndoCell(c, 20, L);
        grid().at(c, 20, L).符号类别 = Sym::GraceBefore;
    }
    // Compares columns c-2 to c+2 and rows 17 to 47 cell by cell against the snapshot.
    void expectGridAsBefore()
    {
        for (int x = c - 2; x <= c + 2; ++x)
            for (int r = 17; r <= 47; ++r)
                EXPECT_EQ(grid().at(x, r, L), before.at(x, r, L)) << x << "," << r;
    }
    ScoreGrid before;
};

TEST_F(GraceNoteTest, WorkedCaseThenOneUndo)
{
    GraceNoteDialog d(c, L);
    d.Command7[4]->click();  // degree 5
    d.Command8[3]->click();  // one dot below
    d.Command9[1]->click();  // two lines
    // The first note goes into column c-1: head 16 at row 21 and the octave mark at row 20, and
    // the counter at row 46 rises from 2 to 3. The sixteenth marker lands at column c, row 21.
    d.Command1->click();
    const ScoreGrid& g = grid();
    EXPECT_EQ(g.at(9, 21, L).符号类别, Sym::JianpuNote);
    EXPECT_EQ(g.at(9, 21, L).音符头, 16);
    EXPECT_EQ(g.at(9, 20, L).符号类别, Sym::OctaveDown1);
    EXPECT_EQ(g.at(10, 21, L).符号类别, Sym::Dur16th);
    EXPECT_EQ(g.at(9, 46, L).符号类别, 3);
    d.Command1->click();  // the same note again: the cell was filled already
    EXPECT_EQ(g.at(9, 46, L).符号类别, 3);
    // The second note is written the same way into column c+1, whose counter becomes 1.
    d.Command2->click();
    EXPECT_EQ(g.at(11, 21, L).音符头, 16);
    EXPECT_EQ(g.at(11, 46, L).符号类别, 1);
    // Command14 and Command13 switch the anchor between grace after and grace before.
    d.Command14->click();
    EXPECT_EQ(g.at(10, 20, L).符号类别, Sym::GraceAfter);
    d.Command13->click();
    EXPECT_EQ(g.at(10, 20, L).符号类别, Sym::GraceBefore);
    d.Command5->click();  // OK keeps the notes
    EXPECT_EQ(g.at(9, 21, L).符号类别, Sym::JianpuNote);

    PerformUndo();  // the click and the dialog are one step
    expectGridAsBefore();
}

TEST_F(GraceNoteTest, CancelOrOkWithoutFirstNoteLeavesTheGridAsBefore)
{
    {
        GraceNoteDialog d(c, L);
        d.Command7[0]->click();
        d.Command8[0]->click();
        d.Command9[0]->click();
        for (QPushButton* enter : {d.Command1, d.Command2, d.Command16, d.Command18})
            enter->click();
        // Row 19 of column c+1 held a seeded head and now holds a jianpu note, so the cancel below
        // has work to undo.
        EXPECT_EQ(grid().at(c + 1, 19, L).符号类别, Sym::JianpuNote);
        // Cancel returns every cell, including the anchor, which goes back from GraceBefore to the
        // Dot it held.
        d.Command6->click();
    }
    expectGridAsBefore();

    // The anchor is set again by hand because the cancel restored its old symbol.
    grid().at(c, 20, L).符号类别 = Sym::GraceBefore;
    {
        GraceNoteDialog d(c, L);
        d.Command16->click();  // only a third note
        // OK with no first note written leaves the grid as it was before the click, just as cancel
        // does.
        d.Command5->click();
    }
    expectGridAsBefore();
}

TEST_F(GraceNoteTest, ClearsChoicesAndNoDegree)
{
    {
        GraceNoteDialog d(c, L);
        d.Command1->click();  // no degree chosen: nothing written
        EXPECT_EQ(grid().at(9, 21, L).符号类别, 0);
        EXPECT_EQ(grid().at(9, 46, L).符号类别, 2);
        // Degree 3 followed by the third-note entries raises the counter to 3.
        d.Command7[2]->click();
        d.Command16->click();
        d.Command18->click();
        EXPECT_EQ(grid().at(9, 46, L).符号类别, 3);
        d.Command15->click();  // the third-note clear
        EXPECT_EQ(grid().at(9, 19, L).符号类别, 0);
        EXPECT_EQ(grid().at(9, 18, L).符号类别, 0);
        EXPECT_EQ(grid().at(10, 19, L).符号类别, 0);
        EXPECT_EQ(grid().at(9, 46, L).符号类别, 2);  // falls again
        EXPECT_EQ(grid().at(11, 19, L).符号类别, Sym::JianpuNote);
        d.Command6->click();
    }
    // The choices survive the dialog.
    grid().at(c, 20, L).符号类别 = Sym::GraceBefore;
    // A new dialog writes a note without a degree click, using the choice kept from the first
    // dialog. Command12 then clears the degree to 0.
    GraceNoteDialog again(c, L);
    again.Command1->click();
    EXPECT_EQ(grid().at(9, 21, L).音符头, 4);
    again.Command12->click();
    EXPECT_EQ(graceChoices().degree, 0);
    again.Command6->click();
}

// ---- line properties --------------------------------------------------------

class LineSettingsTest : public ScoreDialogsTest {
protected:
    void SetUp() override
    {
        ScoreDialogsTest::SetUp();
        settings()[S::voicesPerSystem] = 2;
        settings()[S::lastLineIndex] = 15;
    }
};

TEST_F(LineSettingsTest, UntouchedRecordKeepsEveryField)
{
    LineRecord& r = tables().lines[3];
    r.hidden = 7;  // a kind no option shows
    r.extraHeight = 900;  // outside the slider
    r.lineGrouping = 3;
    r.label = "Fl.";
    {
        // With hidden 7 no option is ticked, and the label shows 900 even though the bar cannot
        // reach it.
        LineSettingsDialog d(1, 3);
        for (QRadioButton* option : {d.Option1_0, d.Option1_1, d.Option1_2, d.Option1_3})
            EXPECT_FALSE(option->isChecked()) << option->objectName().toStdString();
        EXPECT_EQ(d.Label3->text(), "900");
        EXPECT_TRUE(d.Check3_0->isChecked());
        EXPECT_EQ(d.Text1->text(), "Fl.");
        // Closing with nothing touched keeps every field as stored, including the out-of-range
        // ones, and hasProperties reads 1.
        closeBox(d);
    }
    EXPECT_EQ(r.hidden, 7);
    EXPECT_EQ(r.extraHeight, 900);
    EXPECT_EQ(r.lineGrouping, 3);
    EXPECT_EQ(r.label, "Fl.");
    EXPECT_EQ(r.hasProperties, 1);

    LineRecord& plain = tables().lines[4];
    {
        // A plain line stored with Command2 keeps hasProperties 0 and an empty label, so the
        // placeholder shown in the box is not stored.
        LineSettingsDialog d(0, 4);
        d.Command2->click();
    }
    EXPECT_EQ(plain.hasProperties, 0);
    EXPECT_EQ(plain.label, "");
}

// Every stored kind of the four shows as its option and is kept; a click
// on another option stores that one.
TEST_F(LineSettingsTest, AllFourLineKindsShowAndAreKept)
{
    LineRecord& r = tables().lines[6];
    for (int kind = 0; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        // Each hidden value 0 to 3 ticks exactly its own option, and hasProperties is 1 for every
        // kind except 0.
        r.hidden = kind;
        {
            LineSettingsDialog d(0, 6);
            QRadioButton* options[] = {d.Option1_0, d.Option1_1, d.Option1_2, d.Option1_3};
            for (int k = 0; k <= 3; ++k) {
                EXPECT_EQ(options[k]->isChecked(), k == kind) << k;
                EXPECT_TRUE(options[k]->isVisibleTo(&d)) << k;
            }
            EXPECT_FALSE(options[2]->text().isEmpty());
            d.Command2->click();
        }
        EXPECT_EQ(r.hidden, kind);
        EXPECT_EQ(r.hasProperties, kind != 0 ? 1 : 0);
        {
            LineSettingsDialog d(0, 6);
            QRadioButton* options[] = {d.Option1_0, d.Option1_1, d.Option1_2, d.Option1_3};
            // The opposite option, 3 - kind, is clicked and then the close box is used. It is
            // stored, so the close box saves just as Command2 does.
            options[3 - kind]->click();
            closeBox(d);
        }
        EXPECT_EQ(r.hidden, 3 - kind);
    }
}

TEST_F(LineSettingsTest, EditsLabelBracesAndSpacing)
{
    LineRecord& r = tables().lines[5];
    {
        LineSettingsDialog d(0, 5);
        EXPECT_EQ(d.Text1->text(), LineSettingsDialog::placeholder());
        d.Text1->setText("小提琴");
        d.Option1_1->click();
        d.VScroll1->setValue(120);
        EXPECT_EQ(d.Label3->text(), "120");
        d.Check3_0->click();
        d.Check1_0->click();  // only one brace at a time
        EXPECT_FALSE(d.Check3_0->isChecked());
        // Check4 sets ownGrouping to 1, and the ticked Check1_0 stores lineGrouping 2.
        d.Check4->click();
        d.Command2->click();
    }
    EXPECT_EQ(r.label, "小提琴");
    EXPECT_EQ(r.hidden, 1);
    EXPECT_EQ(r.extraHeight, 120);
    EXPECT_EQ(r.lineGrouping, 2);
    EXPECT_EQ(r.ownGrouping, 1);
    EXPECT_EQ(r.hasProperties, 1);
    {  // typing the placeholder keeps the label
        LineSettingsDialog d(0, 5);
        d.Text1->setText(LineSettingsDialog::placeholder());
        d.Check1_0->click();  // cleared: no brace
        closeBox(d);
    }
    EXPECT_EQ(r.label, "小提琴");
    EXPECT_EQ(r.lineGrouping, 0);
    {  // deleting the label stores an empty one
        LineSettingsDialog d(0, 5);
        d.Text1->clear();
        closeBox(d);
    }
    EXPECT_EQ(r.label, "");
    LineSettingsDialog d(0, 5);
    EXPECT_EQ(d.Text1->text(), LineSettingsDialog::placeholder());
    d.Command2->click();
}

TEST_F(LineSettingsTest, VoiceRemoval)
{
    int removed = -1;
    // The hook records the index it would remove instead of removing anything.
    scoreDialogHooks().removeStaffFromSystems = [&](int index) { removed = index; };
    {  // one voice: nothing asked, nothing removed
        settings()[S::voicesPerSystem] = 1;
        LineSettingsDialog d(2, 2);
        d.Command1->click();
        EXPECT_TRUE(boxes->asked.empty());
        EXPECT_EQ(removed, -1);
        d.Command2->click();
    }
    settings()[S::voicesPerSystem] = 2;
    // With a queued no, the box shows the removal title in a yes/no exclamation style with the
    // second button as default, and nothing is removed.
    boxes->answers = {BoxAnswer::no};
    {
        LineSettingsDialog d(2, 2);
        d.Command1->click();
        ASSERT_EQ(boxes->asked.size(), 1u);
        EXPECT_EQ(boxes->asked[0].title, RemoveVoiceTitle);
        EXPECT_EQ(boxes->asked[0].style, BoxStyle::yesNo | BoxStyle::exclamation | BoxStyle::defaultButton2);
        EXPECT_EQ(QString::fromStdString(boxes->asked[0].text), RemoveVoiceQuestion());
        EXPECT_EQ(removed, -1);
        d.Command2->click();
    }
    boxes->answers = {BoxAnswer::yes};
    tables().lines[2].label = "old";
    LineSettingsDialog d(2, 2);
    d.Text1->setText("new");
    d.show();
    // With yes, the hook gets 2 and the dialog closes without storing the label typed before.
    d.Command1->click();
    EXPECT_EQ(removed, 2);
    EXPECT_FALSE(d.isVisible());  // closed
    EXPECT_EQ(tables().lines[2].label, "old");  // nothing written after the removal
}

// ---- credits, text, bar numbers, page number --------------------------------

TEST_F(ScoreDialogsTest, CreditsCancelChangesNothing)
{
    ScoreHeader& h = scoreHeader();
    h.composer.clear();
    h.lyricist = "李四";
    // A whole copy of the header lets cancel and the close box be checked against every field.
    const ScoreHeader copy = h;
    {
        CreditsDialog d;
        // An empty composer shows the default "作曲：" prefix, and OK stores that prefix as the
        // composer.
        EXPECT_EQ(d.Text1->text(), "作曲：");
        EXPECT_EQ(d.Text2->text(), "李四");
        EXPECT_EQ(d.Text3->text(), "");
        d.Text3->setText("小星星");
        d.Command2->click();
    }
    EXPECT_EQ(h, copy);
    {
        CreditsDialog d;
        closeBox(d);
    }
    EXPECT_EQ(h, copy);
    CreditsDialog d;
    d.Text3->setText("小星星");
    d.Command1->click();
    EXPECT_EQ(h.scoreTitle, "小星星");
    EXPECT_EQ(h.composer, "作曲：");
    EXPECT_EQ(h.lyricist, "李四");
}

TEST_F(ScoreDialogsTest, TextEntryRefusesTheSeparator)
{
    TextInputDialog d(QStringLiteral("旧"));
    d.show();
    // A '~' is refused with MsgTextSeparator and the dialog stays open, while line breaks are
    // accepted.
    d.Text1->setPlainText("a~b");
    d.Command1->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(boxes->asked.size(), 1u);
    EXPECT_EQ(boxes->asked[0].text, MsgTextSeparator);
    d.Text1->setPlainText("行一\n行二");
    d.Command1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.choice().text, "行一\n行二");

    TextInputDialog closed(QStringLiteral("旧"));
    closeBox(closed);
    EXPECT_EQ(closed.result(), QDialog::Rejected);  // the clicked cell keeps its text
}

// The text tool's dialog is kept after OK: the next use shows the text
// typed last, in the font chosen last; a text cell being edited shows its
// own text and font; the close box ends the dialog, and the next use starts
// empty.
TEST_F(ScoreDialogsTest, TextEntryKeepsItsLastText)
{
    struct Use {
        const char* what;
        FreeTextChoice start;
        const char* shown;    // Text1 when the dialog opens
        const char* typed;    // typed over it, if set
        bool ok;              // OK, else the close box
        const char* fontName; // of the choice
    } uses[] = {
        {"first use", {}, "", "第一段", true, ""},
        {"again", {}, "第一段", nullptr, true, ""},
        {"a text cell", {"旧文", "宋体", true, false, 14}, "旧文", nullptr, true, "宋体"},
        {"after the cell", {}, "旧文", nullptr, false, ""},
        {"after the close box", {}, "", "新", true, ""},
    };
    QWidget owner;  // the dialog is kept between uses with its owner
    TextInputDialog* previous = nullptr;
    for (const Use& u : uses) {
        SCOPED_TRACE(u.what);
        QString shown;
        TextInputDialog* used = nullptr;
        // Each use answers the modal dialog from a timer: it records the shown text, types over it
        // if the case asks, then presses OK or closes.
        QTimer::singleShot(0, [&] {
            used = qobject_cast<TextInputDialog*>(QApplication::activeModalWidget());
            if (!used)
                return;
            shown = used->Text1->toPlainText();
            if (u.typed)
                used->Text1->setPlainText(QString::fromUtf8(u.typed));
            if (u.ok)
                used->Command1->click();
            else
                used->close();
        });
        const std::optional<FreeTextChoice> c = ShowTextInputDialog(u.start, -1, -1, &owner);
        ASSERT_NE(used, nullptr);
        EXPECT_EQ(shown.toStdString(), u.shown);
        ASSERT_EQ(c.has_value(), u.ok);
        if (c) {
            // Without typing, the choice carries the shown text; bold and size come from the start
            // value.
            EXPECT_EQ(c->text, u.typed ? u.typed : u.shown);
            EXPECT_EQ(c->fontName, u.fontName);
            EXPECT_EQ(c->bold, u.start.bold);
            EXPECT_EQ(c->size, u.start.size);
        }
        // Only the second use checks identity, against the dialog from the first use.
        if (std::string(u.what) == "again") {
            EXPECT_EQ(used, previous) << "the same dialog, kept after OK";
        }
        previous = used;
    }
}

TEST_F(ScoreDialogsTest, BarNumberStyleStoresAtOnce)
{
    // With the style shown and boxed, both boxes start ticked, and the interval combo has no
    // selection and shows its placeholder.
    barNumberStyle() = {1, 0};
    programOptions().barNumberBoxed = 1;
    BarNumberStyleDialog d;
    EXPECT_TRUE(d.Check2->isChecked());
    EXPECT_TRUE(d.Check1->isChecked());
    EXPECT_EQ(d.Combo1->currentIndex(), -1);
    EXPECT_EQ(d.Combo1->placeholderText(), "显示间隔");
    d.Check1->click();
    EXPECT_EQ(programOptions().barNumberBoxed, 0);  // no box
    d.Check1->click();
    EXPECT_EQ(programOptions().barNumberBoxed, 1);
    d.Check2->click();
    EXPECT_EQ(barNumberStyle().shown, 0);
    d.Combo1->setCurrentIndex(1);
    // activated is emitted by hand because setCurrentIndex does not emit it; entry 1 stores
    // interval 1.
    emit d.Combo1->activated(1);
    EXPECT_EQ(barNumberStyle().interval, 1);
    EXPECT_EQ(d.Combo1->count(), 8);
    EXPECT_EQ(d.Combo1->itemText(7), "行首显示");
}

TEST_F(ScoreDialogsTest, PageNumberIsWhatTheBoxShows)
{
    // The examples show the parsing rules. A half rounds to even (2.5 gives 2, 3.5 gives 4),
    // leading digits before letters count, empty or non-numeric text gives 0, a leading space is
    // skipped, and the 32-bit maximum is kept.
    const std::vector<std::pair<QString, long>> table = {
        {"2.5", 2}, {"3.5", 4}, {"-1", -1}, {"12abc", 12}, {"", 0}, {"abc", 0}, {" 7", 7}, {"2147483647", 2147483647}};
    for (const auto& [text, value] : table) {
        PageNumberDialog d;
        EXPECT_EQ(d.Text1->text(), "0");
        d.Text1->setText(text);
        d.OKButton->click();
        EXPECT_EQ(d.value(), value) << text.toStdString();
    }
    {
        PageNumberDialog d;
        d.Text1->setText("5");
        d.CancelButton->click();
        // Cancel leaves value at 0 whatever was typed.
        EXPECT_EQ(d.value(), 0);
    }
    {
        PageNumberDialog d;
        d.show();
        d.Text1->setText("5");
        // Twelve digits are out of range. OK keeps the dialog open, the box names -2147483648, and
        // value stays at the last good number, 5.
        d.Text1->setText("123456789012");
        d.OKButton->click();
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(boxes->asked.size(), 1u);
        EXPECT_NE(boxes->asked[0].text.find("-2147483648"), std::string::npos);
        EXPECT_EQ(d.value(), 5);
        d.close();  // the close box keeps the last number in range
        EXPECT_EQ(d.value(), 5);
    }
}

// ---- stored with the score ----------------------------------------------------

TEST_F(ScoreDialogsTest, MarksAndLineSpacingSurviveSaveAndReopen)
{
    settings()[S::voicesPerSystem] = 2;
    {
        InstrumentMarksDialog d;
        // keyClicks types the mark through key events before OK.
        QTest::keyClicks(d.Text1[1], "Vc.");
        d.Command1->click();
    }
    {
        LineSettingsDialog d(0, 1);
        d.Text1->setText("大提琴");
        d.VScroll1->setValue(150);
        d.Command2->click();
    }
    const std::string path = test::homePath() + "/marks.mus";
    // The mark and the extra height are cleared in memory and then reloaded, which shows both come
    // back from the file.
    ASSERT_TRUE(SaveScoreFile(path).ok);
    tables().instrumentMarks[1].clear();
    tables().lines[1] = LineRecord{};
    ASSERT_TRUE(LoadScoreFile(path).ok);
    EXPECT_EQ(tables().instrumentMarks[1], "Vc.");
    EXPECT_EQ(tables().lines[1].extraHeight, 150);
    EXPECT_EQ(tables().lines[1].hasProperties, 1);
    // The score file keeps no line labels (the format stores eight numbers a line).
}

// ---- looks --------------------------------------------------------------------

TEST_F(ScoreDialogsTest, NothingCutOffAndScreenshots)
{
    settings()[S::voicesPerSystem] = 4;
    tables().lines[0].label = "长笛";
    std::vector<std::pair<std::unique_ptr<QDialog>, std::string>> dialogs;
    dialogs.emplace_back(std::make_unique<KeySelectDialog>(), "key_select.png");
    dialogs.emplace_back(std::make_unique<StaffKeyDialog>(), "staff_key.png");
    dialogs.emplace_back(std::make_unique<StereoDialog>(), "stereo.png");
    dialogs.emplace_back(std::make_unique<InstrumentMarksDialog>(), "instrument_marks.png");
    dialogs.emplace_back(std::make_unique<PartOutputDialog>(), "part_output.png");
    // A grace anchor is placed at column 10, row 20, index 0 before building the grace-note dialog
    // for (10, 0), as the grace-note tests do.
    grid().at(10, 20, 0).符号类别 = Sym::GraceBefore;
    dialogs.emplace_back(std::make_unique<GraceNoteDialog>(10, 0), "grace_notes.png");
    dialogs.emplace_back(std::make_unique<LineSettingsDialog>(0, 0), "line_settings.png");
    dialogs.emplace_back(std::make_unique<CreditsDialog>(), "credits.png");
    dialogs.emplace_back(std::make_unique<TextInputDialog>(QString()), "text_input.png");
    dialogs.emplace_back(std::make_unique<BarNumberStyleDialog>(), "bar_number_style.png");
    dialogs.emplace_back(std::make_unique<PageNumberDialog>(), "page_number.png");
    for (auto& [dialog, name] : dialogs) {
        SCOPED_TRACE(name);
        test::saveScreenshot(dialog.get(), "score_dialogs_" + name);
        EXPECT_FALSE(dialog->windowTitle().isEmpty());
        EXPECT_EQ(test::cutOffControls(dialog.get()), "");
        dialog->hide();
    }
}

}  // namespace
}  // namespace sonorel
