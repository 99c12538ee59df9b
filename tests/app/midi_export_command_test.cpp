// 转换MIDI after the texts dialog: the proposed name, the overwrite question,
// and a write that fails.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "app/document.h"
#include "app/midi_export_command.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/process_state.h"
#include "platform/message_box.h"
#include "playback/midi_export.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using test::homeFile;
using test::scriptDialogs;

// Only the model is started; no window is built for these tests.
class MidiExportCommandTest : public ::testing::Test {
protected:
    void SetUp() override { test::startModel(); }
};

TEST_F(MidiExportCommandTest, ProposedNames)
{
    struct Case {
        const char* score;
        const char* proposed;
    };
    // The extension after the last dot of the file name becomes .mid, a dot in a folder name such
    // as ver1.2 is not taken for one, a name without extension gets .mid added, and an empty name
    // or a bare .mus gives Example.mid.
    for (const Case& c : {Case{"/m/ver1.2/song.mjp", "/m/ver1.2/song.mid"}, Case{"", "Example.mid"},
                          Case{".mus", "Example.mid"}, Case{"/m/ver1.2/song", "/m/ver1.2/song.mid"},
                          Case{"/m/a.b.mus", "/m/a.b.mid"}, Case{"歌.mjw", "歌.mid"}})
        EXPECT_EQ(ProposedMidiName(c.score), c.proposed) << c.score;
}

TEST_F(MidiExportCommandTest, WritesTheChosenFileWithTheProposedNameShown)
{
    document().ScoreFileName = homeFile("song.mjp");
    // The save dialog is scripted to return song.mid; no box answers are queued, so any box would
    // show up in boxes.asked.
    scriptDialogs({homeFile("song.mid")});
    auto& boxes = answerMessageBoxes();
    ASSERT_TRUE(DoneMIDI());
    const auto& asked = processState<test::ScriptedDialogs>().asked;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].proposedName, homeFile("song.mid"));
    EXPECT_EQ(asked[0].title, "转换MIDI文件");
    EXPECT_EQ(asked[0].kind, FileDialogRequest::Kind::save);
    EXPECT_TRUE(boxes.asked.empty());
    // The file holds exactly the bytes BuildMidiFile makes from the score's MIDI texts.
    EXPECT_EQ(test::readHomeFile("song.mid"), BuildMidiFile(ScoreMidiTexts()));
    // The export leaves the document as it was.
    EXPECT_EQ(document().ScoreFileName, homeFile("song.mjp"));
    EXPECT_FALSE(documentModified());
}

TEST_F(MidiExportCommandTest, AnExistingFileIsOverwrittenOnlyOnYes)
{
    test::writeHomeFile("old.mid", "old");
    struct Case {
        int answer;
        const char* after;
    };
    // -1 queues no answer; like no, it leaves old.mid as it was, and only yes lets the export
    // overwrite it.
    for (const Case& c : {Case{BoxAnswer::no, "old"}, Case{-1, "old"}, Case{BoxAnswer::yes, ""}}) {
        scriptDialogs({homeFile("old.mid")});
        auto& boxes = c.answer < 0 ? answerMessageBoxes() : answerMessageBoxes({c.answer});
        EXPECT_EQ(DoneMIDI(), c.answer == BoxAnswer::yes);
        ASSERT_EQ(boxes.asked.size(), 1u);
        EXPECT_EQ(boxes.asked[0].text, "同名文件已经存在，是否需要覆盖之");
        EXPECT_EQ(boxes.asked[0].title, "储存文件信息");
        // The question defaults to its second button, no.
        EXPECT_EQ(boxes.asked[0].style, BoxStyle::yesNo + BoxStyle::question + BoxStyle::defaultButton2);
        const std::string now = test::readHomeFile("old.mid");
        // An overwritten file must start with MThd, the header chunk of a standard MIDI file.
        if (*c.after)
            EXPECT_EQ(now, c.after) << "answer " << c.answer;
        else
            EXPECT_EQ(now.substr(0, 4), "MThd");
        // Cleared so that the next case counts only its own box.
        boxes.asked.clear();
    }
}

TEST_F(MidiExportCommandTest, CancelWritesNothing)
{
    // nullopt answers the save dialog with a cancel, and no .mid file may appear in the home
    // folder.
    scriptDialogs({std::nullopt});
    EXPECT_FALSE(DoneMIDI());
    EXPECT_TRUE(QDir(QString::fromStdString(test::homePath())).entryList({"*.mid"}).isEmpty());
}

// A folder nothing can be written into: no write permission, or (for root,
// which ignores permissions) the immutable flag. Empty when neither works.
class LockedFolder {
public:
    // The folder is made 0755; a non-root user locks it by removing the write bits, while root
    // sets the immutable flag through the folder's descriptor.
    explicit LockedFolder(const std::string& dir) : dir_(dir)
    {
        mkdir(dir.c_str(), 0755);
        if (geteuid() != 0) {
            ok_ = chmod(dir.c_str(), 0555) == 0;
            return;
        }
        fd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The comma expression adds FS_IMMUTABLE_FL only after the flags were read, then writes
        // them back; ok_ is true only if both ioctl calls succeed.
        ok_ = fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
              (flags |= FS_IMMUTABLE_FL, ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
    }
    // Write rights come back and, when a descriptor was opened, the immutable flag is cleared, so
    // the folder does not stay locked after the test.
    ~LockedFolder()
    {
        chmod(dir_.c_str(), 0755);
        // fd_ is opened only on the root path; otherwise it stays -1.
        if (fd_ >= 0) {
            int flags = 0;
            if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
            close(fd_);
        }
    }
    bool ok() const { return ok_; }

private:
    std::string dir_;
    int fd_ = -1;
    bool ok_ = false;
};

TEST_F(MidiExportCommandTest, AFailedWriteShowsWhyAndLeavesNoFile)
{
    // A folder that does not exist, and one without write rights.
    const std::string missing = homeFile("no/such/folder/a.mid");
    // A path under folders that do not exist.
    scriptDialogs({missing});
    auto& boxes = answerMessageBoxes();
    EXPECT_FALSE(DoneMIDI());
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].style, BoxStyle::okOnly + BoxStyle::exclamation);
    // The text names the path and is longer than the path plus one character, so a reason comes
    // with it.
    EXPECT_NE(boxes.asked[0].text.find(missing), std::string::npos);
    EXPECT_GT(boxes.asked[0].text.size(), missing.size() + 1) << "no reason given";

    const std::string dir = homeFile("locked");
    LockedFolder locked(dir);
    // Skipped when neither chmod nor the flag could lock the folder.
    if (!locked.ok())
        GTEST_SKIP() << "this file system cannot lock a folder";
    boxes.asked.clear();
    scriptDialogs({dir + "/a.mid"});
    EXPECT_FALSE(DoneMIDI());
    ASSERT_EQ(boxes.asked.size(), 1u);
    // The failed write leaves the locked folder empty, with no partial file.
    EXPECT_TRUE(QDir(QString::fromStdString(dir)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
}  // namespace sonorel
