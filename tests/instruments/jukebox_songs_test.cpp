// The jukebox's song lists: folder listings and paging, captions, discs
// loaded, added to and removed from, and the mends of the list handling.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <functional>

#include "instruments/jukebox_songs.h"
#include "model/settings.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "support/test_env.h"
#include "uitext/jukebox_texts.h"

namespace sonorel::test {
namespace {

// Creates or truncates an empty file at path; the file closes when f leaves scope. A failed open
// ends only this helper, not the calling test.
void touch(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Makes folder name under the home path holding files empty .mid files and returns its path with
// no trailing slash; files = 3 gives song000.mid, song001.mid and song002.mid.
std::string makeFolder(const std::string& name, int files)
{
    const std::string dir = homePath() + "/" + name;
    QDir().mkpath(QString::fromStdString(dir));
    for (int i = 0; i < files; ++i) {
        char n[32];
        // Three-digit zero padding makes name order match number order, so song119.mid is the
        // 120th listed file and not one sorted between song11 and song12.
        std::snprintf(n, sizeof n, "/song%03d.mid", i);
        touch(dir + n);
    }
    return dir;
}

// Reads the jukebox page from the settings as an int; the tests expect 0, 1, -1 and -2 here, as
// the paging code leaves them.
int page()
{
    return static_cast<int>(settings()[S::jukeboxPage]);
}

// Rows shown: the first and last tag, and how many buttons hold a song.
struct Shown {
    int first = -1, last = -1, count = 0;
    // The defaulted comparison checks first, last and count together, so one EXPECT_EQ covers a
    // whole page.
    bool operator==(const Shown&) const = default;
};
// Walks every song button in order, keeping the tag of the first and last button that holds a song
// and counting them; an empty page leaves {-1, -1, 0}.
Shown shown()
{
    Shown s;
    for (const SongButton& b : jukeboxLists().buttons)
        if (b.hasSong()) {
            if (s.first < 0)
                s.first = b.tag;
            s.last = b.tag;
            ++s.count;
        }
    return s;
}

// Replaces disc file disc with records lines built by DiscRecordLine, named s0.mid, s1.mid and so
// on under folder; records = 0 writes an empty file.
void writeDisc(int disc, int records, const std::string& folder = "/music")
{
    std::string bytes;
    for (int i = 0; i < records; ++i)
        bytes += DiscRecordLine({folder, "s" + std::to_string(i) + ".mid"});
    ASSERT_TRUE(writeFileAtomically(DiscFilePath(disc), bytes));
}

// Reads the disc back through the same size cap and parser the jukebox uses; when readRegularFile
// yields no bytes the result is an empty list.
std::vector<DiscRecord> discOnFile(int disc)
{
    auto bytes = readRegularFile(DiscFilePath(disc), DiscFileSizeCap);
    return bytes ? ReadDiscBytes(*bytes).records : std::vector<DiscRecord>{};
}

struct JukeboxListsTest : ::testing::Test {
    MessageBoxAnswerer* boxes = nullptr;
    // Each test keeps the answerer so it can count and read the message boxes the jukebox asked
    // through boxes->asked.
    void SetUp() override { boxes = &answerMessageBoxes(); }
};

TEST_F(JukeboxListsTest, FolderPagesFiftyAtATime)
{
    struct Step {
        Shown rows;
        int page;
    };
    // For 120 files the pages show tags 0-49, 50-99 and 100-119 (20 rows, page -1), and one more
    // press wraps to page 0. For 100 files the third press finds an empty page. For 30 files one
    // page keeps showing while the page value alternates 0 and -1. For 0 files the page goes from
    // 0 to 1.
    struct Case {
        int files;
        std::vector<Step> presses;  // the first page, then each press of the next-page button
    } cases[] = {
        {120, {{{0, 49, 50}, 0}, {{50, 99, 50}, 1}, {{100, 119, 20}, -1}, {{0, 49, 50}, 0}}},
        {100, {{{0, 49, 50}, 0}, {{50, 99, 50}, 1}, {{-1, -1, 0}, -1}, {{0, 49, 50}, 0}}},
        {30, {{{0, 29, 30}, 0}, {{0, 29, 30}, -1}, {{0, 29, 30}, 0}, {{0, 29, 30}, -1}}},
        {0, {{{-1, -1, 0}, 0}, {{-1, -1, 0}, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        // Each case lists its own folder, f<files>, so earlier files never show up in a later
        // case.
        const std::string dir = makeFolder("f" + std::to_string(c.files), c.files);
        ASSERT_TRUE(ListJukeboxFolder(dir));
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            SCOPED_TRACE(i);
            // Step 0 checks the listing as loaded; only later steps press for the next page.
            if (i > 0)
                NextJukeboxPage();
            EXPECT_EQ(shown(), c.presses[i].rows);
            EXPECT_EQ(page(), c.presses[i].page);
        }
    }
    // The last song of a 120-song folder is the real file of its row.
    ListJukeboxFolder(homePath() + "/f120");
    // Two presses reach the third page, which starts at tag 100.
    NextJukeboxPage();
    NextJukeboxPage();
    // SongOfButton counts from the page's first button while tags count from the list's start, so
    // button 19 here is row 100 + 19 = 119. Button 20 is empty because only 20 rows remain.
    auto song = SongOfButton(19);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->path(), homePath() + "/f120/song119.mid");
    EXPECT_FALSE(SongOfButton(20));
}

TEST_F(JukeboxListsTest, CaptionsAndRealFileNames)
{
    const std::string dir = homePath() + "/names";
    QDir().mkpath(QString::fromStdString(dir));
    // Seven files go in, plus a folder named like a song, but only five names end in .mid in some
    // letter case.
    for (const char* n : {"My.Song.mid", "b.MID", "c.Mid", ".MID", "my song.mid", "not.midi", "x.txt"})
        touch(dir + "/" + n);
    QDir().mkpath(QString::fromStdString(dir + "/folder.mid"));
    // The trailing slash is given on purpose; the stored folder is expected without it.
    ASSERT_TRUE(ListJukeboxFolder(dir + "/"));
    EXPECT_EQ(jukeboxLists().currentSongFolder, dir);
    struct Expect {
        const char* caption;
        const char* file;
    } expected[] = {{"", ".MID"}, {"b", "b.MID"}, {"c", "c.Mid"}, {"my song", "my song.mid"}, {"My", "My.Song.mid"}};
    // Names sort without regard to case, so ".MID" comes first and "my song" precedes "My.Song"
    // because a blank sorts before a dot. The caption stops at the first dot ("My.Song.mid" shows
    // "My", ".MID" shows nothing), while SongOfButton keeps the full file name.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jukeboxLists().buttons[i].caption, expected[i].caption);
        auto song = SongOfButton(i);
        ASSERT_TRUE(song);
        EXPECT_EQ(song->fileName, expected[i].file);
    }
    EXPECT_FALSE(SongOfButton(5));
    // With no dot in the name, the whole name is the caption.
    EXPECT_EQ(SongCaption("NoDot"), "NoDot");
}

TEST_F(JukeboxListsTest, AFolderThatCannotBeReadSaysWhy)
{
    // A missing folder fails the listing and asks one box whose text holds both the jukebox
    // message and the system's reason, and no button is left holding a song.
    EXPECT_FALSE(ListJukeboxFolder(homePath() + "/no such folder"));
    ASSERT_EQ(boxes->asked.size(), 1u);
    EXPECT_NE(boxes->asked[0].text.find(JukeboxMessage::folderFailed), std::string::npos);
    EXPECT_NE(boxes->asked[0].text.find("No such file"), std::string::npos);
    EXPECT_EQ(shown().count, 0);
}

TEST_F(JukeboxListsTest, DiscLoadsAndPages)
{
    // A disc of exactly 50 records fills one page and leaves page -2, and the press shows the same
    // 50 rows again. A disc of 51 leaves page 0, with the 51st record alone on page two as tag 50.
    // A missing file loads as an empty disc.
    struct Case {
        int records;
        int pageAfterLoad;
        Shown secondPage;
    } cases[] = {{50, -2, {0, 49, 50}}, {51, 0, {50, 50, 1}}, {0, 0, {-1, -1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        // The zero case deletes the file rather than writing an empty one, so a missing disc file
        // is what gets loaded.
        if (c.records)
            writeDisc(2, c.records);
        else
            std::filesystem::remove(DiscFilePath(2));
        // Choosing disc 2 again rereads the file just rewritten for this case.
        ChooseDisc(2);
        EXPECT_EQ(page(), c.pageAfterLoad);
        // The first page never holds more than 50 buttons.
        EXPECT_EQ(shown().count, std::min(c.records, 50));
        NextJukeboxPage();
        EXPECT_EQ(shown(), c.secondPage);
    }
    // A record with an empty file name ends the disc's list.
    ASSERT_TRUE(writeFileAtomically(DiscFilePath(4), "\"/a\",\"x.mid\"\r\n\"/a\",\"\"\r\n\"/a\",\"y.mid\"\r\n"));
    ChooseDisc(4);
    EXPECT_EQ(shown(), (Shown{0, 0, 1}));
}

TEST_F(JukeboxListsTest, DiscRecordsReadBackAsWritten)
{
    const std::vector<DiscRecord> records = {
        {"/home/li/音乐,新歌", "A.B.mid"}, {"/m", ".MID"}, {"/path with blanks", "x y.mid"}};
    std::string bytes;
    for (const DiscRecord& r : records)
        bytes += DiscRecordLine(r);
    EXPECT_EQ(ReadDiscBytes(bytes).records, records);
    // A record is two double-quoted fields joined by a comma and ended by CRLF; the backslash is
    // written as it is, without escaping.
    EXPECT_EQ(DiscRecordLine({"C:\\MUSIC", "Moon.mid"}), "\"C:\\MUSIC\",\"Moon.mid\"\r\n");
    // In GB18030 each of the two characters takes two bytes, giving 4.
    EXPECT_EQ(encodeGb18030("音乐").size(), 4u);  // stored in GB18030
    // Hand-written forms: unquoted fields, blanks, LF line ends, a missing second field.
    const auto read = ReadDiscBytes(" \"/a\" , b.mid\n\n/c,\"d,e.mid\"\n\"/lonely\"\n").records;
    const std::vector<DiscRecord> expected = {{"/a", "b.mid"}, {"/c", "d,e.mid"}, {"/lonely", ""}};
    EXPECT_EQ(read, expected);
}

TEST_F(JukeboxListsTest, DragAddsToTheDiscAndRemoves)
{
    // The comma in the folder name tests that the record's quoting keeps it whole on disc.
    const std::string dir = makeFolder("a,b", 3);
    ListJukeboxFolder(dir);
    // The left button does not drag; the right one does.
    EXPECT_FALSE(StartSongDrag(1, true));
    // Index 40 is past the three listed songs, so there is nothing to drag.
    EXPECT_FALSE(StartSongDrag(40, false));  // no song there
    ASSERT_TRUE(StartSongDrag(1, false));
    // The add goes to the disc number held in the settings, here disc 0.
    settings()[S::jukeboxDiscNumber] = 0;
    ASSERT_TRUE(AddDraggedSong());  // folder mode: added, the buttons stay
    ASSERT_TRUE(AddDraggedSong());  // twice is twice
    // Adding the same drag twice writes two identical records; duplicates are not merged.
    EXPECT_EQ(discOnFile(0), (std::vector<DiscRecord>{{dir, "song001.mid"}, {dir, "song001.mid"}}));
    EXPECT_EQ(shown(), (Shown{0, 2, 3}));

    // Removing row 3 of 10 keeps the other nine in order.
    writeDisc(0, 10);
    ChooseDisc(0);
    ASSERT_TRUE(StartSongDrag(3, false));
    ASSERT_TRUE(RemoveDraggedSong());
    const auto left = discOnFile(0);
    ASSERT_EQ(left.size(), 9u);
    // Row 3 was s3.mid, so after it goes the rows at index 2 and 3 are s2.mid and s4.mid.
    EXPECT_EQ(left[2].fileName, "s2.mid");
    EXPECT_EQ(left[3].fileName, "s4.mid");
    EXPECT_EQ(shown(), (Shown{0, 8, 9}));
    // In disc mode an added song shows after the last one.
    ASSERT_TRUE(StartSongDrag(0, false));
    ASSERT_TRUE(AddDraggedSong());
    EXPECT_EQ(shown(), (Shown{0, 9, 10}));
    // No step in this test should have raised a message box.
    EXPECT_TRUE(boxes->asked.empty());
}

TEST_F(JukeboxListsTest, RemovalTouchesOnlyTheDiscShownAndTheRowDragged)
{
    writeDisc(3, 5, "/three");
    ChooseDisc(3);
    // Drags row 2 of disc 3, then reopens the lists before dropping it anywhere.
    ASSERT_TRUE(StartSongDrag(2, false));
    // The window closes and opens again: folder mode on disc 0.
    OpenJukeboxLists();
    EXPECT_EQ(settings()[S::jukeboxDiscMode], 0);
    EXPECT_EQ(settings()[S::jukeboxDiscNumber], 0);
    EXPECT_FALSE(RemoveDraggedSong());  // folder mode: a drop on the title does nothing
    ChooseDisc(0);
    EXPECT_FALSE(RemoveDraggedSong());  // the row came from disc 3
    // The refused removals must not create a disc 0 file.
    EXPECT_FALSE(std::filesystem::exists(DiscFilePath(0)));
    EXPECT_EQ(discOnFile(3).size(), 5u);

    // A row dragged in folder mode never removes a disc's row.
    const std::string dir = makeFolder("songs", 4);
    ListJukeboxFolder(dir);
    // This drag comes from the folder listing, so disc 3 must not lose a row when it is dropped
    // there.
    ASSERT_TRUE(StartSongDrag(1, false));
    ChooseDisc(3);
    EXPECT_FALSE(RemoveDraggedSong());
    EXPECT_EQ(discOnFile(3).size(), 5u);
}

TEST_F(JukeboxListsTest, RefusedAddsLoseNothing)
{
    const std::string dir = makeFolder("ok", 1);
    ListJukeboxFolder(dir);
    // One drag from folder "ok" serves all three cases, so each case only changes disc 0 or the
    // dragged record.
    ASSERT_TRUE(StartSongDrag(0, false));

    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* message;
    } cases[] = {
        {"a full disc", [] { writeDisc(0, 500); }, JukeboxMessage::discFull},
        {"a disc file that is a folder",
         [] {
             // Puts a folder with a file inside at the disc file's path, so writing the disc must
             // fail.
             std::filesystem::remove_all(DiscFilePath(0));
             std::filesystem::create_directories(DiscFilePath(0) + "/keep");
         },
         JukeboxMessage::discWriteFailed},
        {"a folder with a double quote",
         [] {
             std::filesystem::remove_all(DiscFilePath(0));
             // Edits the pending drag's folder to hold double quotes; the test expects the add
             // refused with pathNotStorable.
             jukeboxLists().drag.song.folder = "/say \"hi\"";
         },
         JukeboxMessage::pathNotStorable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the boxes each case makes the count of one refer to this case alone.
        boxes->asked.clear();
        c.prepare();
        // Keeps the disc's bytes only when the path is a regular file; in the folder and removed
        // cases there is nothing to compare.
        const auto before = std::filesystem::exists(DiscFilePath(0)) && std::filesystem::is_regular_file(DiscFilePath(0))
                                ? readRegularFile(DiscFilePath(0), DiscFileSizeCap)
                                : std::nullopt;
        EXPECT_FALSE(AddDraggedSong());
        ASSERT_EQ(boxes->asked.size(), 1u);
        // rfind from position 0 returning 0 means the text starts with the expected message; the
        // full text is printed on failure.
        EXPECT_EQ(boxes->asked[0].text.rfind(c.message, 0), 0u) << boxes->asked[0].text;
        if (before) {
            EXPECT_EQ(readRegularFile(DiscFilePath(0), DiscFileSizeCap), before);
        }
    }
    // After the last case removed the disc, the refused add must not have created it again.
    EXPECT_TRUE(std::filesystem::exists(DiscFilePath(0)) == false ||
                !std::filesystem::is_regular_file(DiscFilePath(0)));
}

TEST_F(JukeboxListsTest, AnOverfullDiscShowsFiveHundredAndSaysSo)
{
    // 505 records, five more than a disc may hold.
    writeDisc(1, 505);
    ChooseDisc(1);
    EXPECT_EQ(jukeboxLists().discs[1].size(), 500u);
    ASSERT_EQ(boxes->asked.size(), 1u);
    EXPECT_EQ(boxes->asked[0].text, JukeboxMessage::discOverfull);
    // Nine presses from the first page reach the tenth page, which holds tags 450-499.
    for (int p = 1; p < 10; ++p)
        NextJukeboxPage();
    EXPECT_EQ(shown(), (Shown{450, 499, 50}));
    NextJukeboxPage();  // nothing past the table: an empty page, then the first again
    EXPECT_EQ(shown(), (Shown{-1, -1, 0}));
    EXPECT_EQ(page(), -1);
    NextJukeboxPage();
    EXPECT_EQ(shown(), (Shown{0, 49, 50}));
}

}  // namespace
}  // namespace sonorel::test
