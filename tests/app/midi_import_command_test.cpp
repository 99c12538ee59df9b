// 调入MIDI: the save question, the dialog, refusals that leave the score, the
// name of the imported score and the first save under it.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <new>

#include "app/document.h"
#include "app/file_commands.h"
#include "app/midi_import_command.h"
#include "app/view_commands.h"
#include "app_fixture.h"
#include "home_files.h"
#include "midiin/midi_import_hooks.h"
#include "midiin/midi_import_state.h"
#include "model/modified_mark.h"
#include "model/process_state.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "platform/message_box.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using test::homeFile;
using test::scriptDialogs;

class MidiImportCommandTest : public ::testing::Test {
protected:
    void SetUp() override { test::startModel(); }
    // A copy of a fixture in the test's home folder, under another name.
    std::string fixture(const std::string& data, const std::string& name)
    {
        // QFile::copy refuses to overwrite an existing file, so any copy left by an earlier case
        // or test is removed first. Otherwise the copy would fail and the test would read stale
        // data. The EXPECT lets the test go on and the path is returned either way.
        const std::string path = homeFile(name);
        QFile::remove(QString::fromStdString(path));
        EXPECT_TRUE(QFile::copy(QString::fromStdString(test::dataPath(data)), QString::fromStdString(path)));
        return path;
    }
};

// Only a final .mid extension on the last path part is replaced by .mus, whatever its case. A
// .midi extension is kept and .mus is appended ("song.midi" gives "song.midi.mus"). Folder names
// such as x.midi or x.MID are never touched, and a name with no extension simply gains .mus.
TEST_F(MidiImportCommandTest, Names)
{
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"/m/a.MID", "/m/a.mus"},
        {"/m/a.mid", "/m/a.mus"},
        {"/m/a.Mid", "/m/a.mus"},
        {"/m/x.midi/b.mid", "/m/x.midi/b.mus"},
        {"/m/x.MID/song", "/m/x.MID/song.mus"},
        {"/m/song.midi", "/m/song.midi.mus"},
        {"夜曲.mid", "夜曲.mus"},
    };
    // Streaming c.path names the failing input in the message, since all cases share one EXPECT.
    for (const Case& c : cases)
        EXPECT_EQ(ImportedScoreName(c.path), c.name) << c.path;
}

TEST_F(MidiImportCommandTest, ImportNamesTheScoreAndMarksItModified)
{
    // The fixture is copied under an upper-case .MID name, so this also checks the case-blind
    // renaming. 圆舞曲.MID in the home folder becomes 圆舞曲.mus there, and the title is the base name
    // without its extension.
    const std::string path = fixture("midi_pickup.mid", "圆舞曲.MID");
    scriptDialogs({path});
    ASSERT_TRUE(ImportMidiCommand());
    EXPECT_EQ(document().ScoreFileName, homeFile("圆舞曲.mus"));
    EXPECT_EQ(scoreHeader().scoreTitle, "圆舞曲");
    EXPECT_EQ(scoreHeader().fromMidiImport, 1);
    // The imported score has not been written under its new name yet, so it counts as modified
    // until the first save.
    EXPECT_TRUE(documentModified());
    // Exactly one file dialog is asked for, with the command's title and *.mid as the proposed
    // name.
    const auto& asked = processState<test::ScriptedDialogs>().asked;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, "调入MIDI");
    EXPECT_EQ(asked[0].proposedName, "*.mid");
}

// The window's line count (the scroll bar's end) after an import.
class ImportedLineCountTest : public test::WindowTest {};

TEST_F(ImportedLineCountTest, AnImportedScoreShowsTheLineCountItHolds)
{
    answerMessageBoxes();
    // With no options hook, ImportMidiPath uses the current import options as they stand. Two
    // files are imported in turn into the same window, so the second check also covers an import
    // over an earlier one.
    midiImportHooks().chooseOptions = nullptr;  // the options as they stand, no dialog
    for (const char* data : {"midi_pickup.mid", "print_six_voices.mid"}) {
        ASSERT_TRUE(ImportMidiPath(test::dataPath(data))) << data;
        // The scroll range counts lines from index 0. For example, a last line index of 20 must
        // give a maximum of 21.
        EXPECT_EQ(viewState().scroll.maximum, settings().whole(S::lastLineIndex) + 1) << data << ": the line count shown";
    }
}

TEST_F(MidiImportCommandTest, SaveQuestionAndCancel)
{
    struct Case {
        const char* what;
        int answer;
        bool dialogShown;
        bool imported;
    };
    // The score is edited and marked modified first, so the command asks to save. Cancel stops
    // before the file dialog and keeps "edited". No goes on without saving, shows the dialog and
    // imports, so the title becomes "w", the base name of w.mid.
    const Case cases[] = {
        {"Cancel", BoxAnswer::cancel, false, false},
        {"No", BoxAnswer::no, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::startModel();
        scoreHeader().scoreTitle = "edited";
        setDocumentModified(true);
        auto& script = scriptDialogs({fixture("midi_pickup.mid", "w.mid")});
        // The message-box script is shared across cases. Its answers are reset and its record
        // cleared each time, so counts from the previous case do not carry over.
        auto& boxes = answerMessageBoxes();
        boxes.answers = {c.answer};
        boxes.asked.clear();
        EXPECT_EQ(ImportMidiCommand(), c.imported);
        EXPECT_EQ(script.asked.size(), c.dialogShown ? 1u : 0u);
        EXPECT_EQ(scoreHeader().scoreTitle, c.imported ? "w" : "edited");
    }
    // The file dialog cancelled: nothing changes.
    test::startModel();
    // A std::nullopt entry in the dialog script answers the file dialog as cancelled. The command
    // then returns false and the title stays "kept".
    scoreHeader().scoreTitle = "kept";
    scriptDialogs({std::nullopt});
    EXPECT_FALSE(ImportMidiCommand());
    EXPECT_EQ(scoreHeader().scoreTitle, "kept");
}

TEST_F(MidiImportCommandTest, RefusedFileLeavesScoreNameAndFlag)
{
    scoreHeader().scoreTitle = "mine";
    document().ScoreFileName = homeFile("mine.mjp");
    setDocumentModified(true);
    // WriteScoreBytes serialises the whole score. Comparing it before and after catches any part
    // of a refused import that reached the score.
    const std::string before = WriteScoreBytes();
    const std::string path = fixture("midi_drums_only.mid", "drums.mid");
    scriptDialogs({path});
    // The first box is the save question for the modified score, answered No. The second is the
    // error box, answered OK, which the check below expects to be titled 出错.
    auto& boxes = answerMessageBoxes({BoxAnswer::no, BoxAnswer::ok});
    boxes.asked.clear();
    EXPECT_FALSE(ImportMidiCommand());
    EXPECT_EQ(WriteScoreBytes(), before);
    EXPECT_EQ(document().ScoreFileName, homeFile("mine.mjp"));
    EXPECT_TRUE(documentModified());
    ASSERT_EQ(boxes.asked.size(), 2u);
    EXPECT_EQ(boxes.asked[1].title, "出错");
    // rfind with position 0 can only match at the very start, so this checks the text begins with
    // that line followed by \r.
    EXPECT_EQ(boxes.asked[1].text.rfind("不支持的格式\r", 0), 0u);
}

// A damaged file is imported as far as it can be read, notes out of the
// notation's reach are written as rests: either way the user is told.
TEST_F(MidiImportCommandTest, AFileImportedWithAWarningTellsTheUser)
{
    struct Case {
        const char* data;
        const char* title;
        const char* text;
    };
    // In both cases the import still succeeds and the score takes the name cut.mus. Exactly one
    // box is shown, and its title and whole text are compared verbatim.
    const Case cases[] = {
        {"midi_track_length_past_end.mid", "文件已损坏",
         "MIDI文件已损坏（第1音轨的长度超出了文件末尾），只转换了读得出的部分，请核对乐谱。"},
        {"midi_notes_out_of_reach.mid", "调入MIDI",
         "有4个音符没有写进乐谱：\r超出了记谱范围的4个（第1声部1个、第2声部3个），不在和弦里的写成了休止符。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        test::startModel();
        scriptDialogs({fixture(c.data, "cut.mid")});
        auto& boxes = answerMessageBoxes({BoxAnswer::ok});
        boxes.asked.clear();
        ASSERT_TRUE(ImportMidiCommand());
        EXPECT_EQ(document().ScoreFileName, homeFile("cut.mus"));
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].title, c.title);
        EXPECT_EQ(boxes.asked[0].text, c.text);
    }
}

// A failed allocation anywhere in the import, before the score is emptied
// or after, is a refusal with a message; the score stays as it was.
TEST_F(MidiImportCommandTest, AnImportNoMemoryIsLeftForIsRefused)
{
    // Each hook throws std::bad_alloc at a different stage. The first throws while options are
    // chosen; the second throws from voiceCountChanged, which the case name places during writing
    // of the new score. Both stages must end the same way: false, the score bytes and file name
    // unchanged, and one message.
    auto throwAtOptions = [](const MidiImportInfo&, int, ImportOptions&) { throw std::bad_alloc(); };
    auto throwWhenVoicesAreSet = [] { throw std::bad_alloc(); };
    struct Case {
        const char* what;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"while the options are chosen", [&] { midiImportHooks().chooseOptions = throwAtOptions; }},
        {"while the new score is written", [&] { midiImportHooks().voiceCountChanged = throwWhenVoicesAreSet; }},
    };
    const std::string path = fixture("midi_pickup.mid", "w.mid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::startModel();
        scoreHeader().scoreTitle = "mine";
        document().ScoreFileName = homeFile("mine.mjp");
        const std::string before = WriteScoreBytes();
        // The hooks are reset to their defaults before each case. That way only this case's
        // failing hook is installed.
        midiImportHooks() = MidiImportHooks{};
        c.fail();
        auto& boxes = answerMessageBoxes({BoxAnswer::ok});
        boxes.asked.clear();
        // ImportMidiPath skips the file dialog and the save question, so the only box expected is
        // the error message.
        EXPECT_FALSE(ImportMidiPath(path));
        EXPECT_EQ(WriteScoreBytes(), before);
        EXPECT_EQ(document().ScoreFileName, homeFile("mine.mjp"));
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text, "不支持的格式\r内存不足，无法调入这个MIDI文件。");
        // A track count of 0 after the refusal shows the import state read from the file was
        // cleared.
        EXPECT_EQ(midiImport().trackCount, 0) << "the event lists read are freed";
    }
    // Resetting the hooks again keeps a throwing hook from reaching later tests in the same
    // binary.
    midiImportHooks() = MidiImportHooks{};
}

TEST_F(MidiImportCommandTest, FirstSaveAsksBeforeOverwriting)
{
    const std::string path = fixture("midi_pickup.mid", "tune.mid");
    const std::string target = homeFile("tune.mus");
    // A file already sits at tune.mus, the name the import will give the score. This means the
    // first save has something to overwrite.
    test::writeHomeFile("tune.mus", "old score");
    scriptDialogs({path});
    ASSERT_TRUE(ImportMidiCommand());

    // Answering No keeps the old file's bytes and leaves the document modified. SaveScore then
    // reports false.
    auto& boxes = answerMessageBoxes();
    boxes.answers = {BoxAnswer::no};
    boxes.asked.clear();
    EXPECT_FALSE(SaveScore());
    EXPECT_EQ(test::readFile(target), "old score");
    EXPECT_TRUE(documentModified());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].text, "同名文件已经存在，是否需要覆盖之");

    // After Yes, the file is replaced. Only the change of content is checked, not what it holds.
    boxes.answers = {BoxAnswer::yes};
    EXPECT_TRUE(SaveScore());
    EXPECT_NE(test::readFile(target), "old score");
    // Saved once under it, the name is the document's own: no more questions.
    boxes.asked.clear();
    // The document is marked modified again so that SaveScore has something to write. No question
    // is expected this time.
    setDocumentModified(true);
    EXPECT_TRUE(SaveScore());
    EXPECT_TRUE(boxes.asked.empty());
}

}  // namespace
}  // namespace sonorel
