/*
 * Tests the settings record, a single line of 39 comma-separated items ending in CR LF, together
 * with two small files kept beside it. Records are built by splitting a known line into items and
 * replacing items by number. What Loadini took is then checked by comparing the record the current
 * values would write against the expected line. Loadini returns how many items it took, stops at
 * the first item it cannot read, and puts defaults in place of values the program cannot use.
 * Settings are process-wide, so each test first calls SetOptionDefaults or resetProcessState.
 */
#include "app/settings_file.h"
#include "marks/bar_numbers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "home_files.h"
#include "model/midi_output.h"
#include "model/option_defaults.h"
#include "model/process_state.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "platform/text_codec.h"

namespace sonorel {
namespace {

using test::homeFile;
using test::readHomeFile;
using test::writeHomeFile;

// The defaults, marked as running, as the first start writes them.
const std::string defaultRecord =
    "0,1,1,3,.375,0,7,.875,16777215,,\"\",1,0,0,1.1,1.5,0,,0,0,500,1,12632256,1,0,0,1,0,0,1,0,0,0,1,0,1,0,0,0\r\n";

// A record with a value other than the default in every item that keeps one
// (the picture path aside), item 24 set.
const std::string otherRecord =
    "1,55,1.5,2,.25,1,6,.75,255,,\"\",0,1,1,1.3,2,1,,1,1,200,0,65280,1,1,1,-1,1,0,0,1,1,1,-1,1,7,0,0,0\r\n";

// Splits a record at every comma, quoted or not; the record must end in a two-character line end,
// which is dropped first.
std::vector<std::string> itemsOf(std::string record)
{
    record.resize(record.size() - 2);  // CR LF
    std::vector<std::string> items;
    std::size_t start = 0;
    // Each pass takes the text up to the next comma and moves past it, so n commas give n+1 items
    // and ",," yields an empty item.
    for (std::size_t comma; (comma = record.find(',', start)) != std::string::npos; start = comma + 1)
        items.push_back(record.substr(start, comma - start));
    // The text after the last comma is the last item; an empty record gives one empty item.
    items.push_back(record.substr(start));
    return items;
}

// Reverses itemsOf: recordOf(itemsOf(r)) equals r for any r that ends in CR LF.
std::string recordOf(const std::vector<std::string>& items)
{
    std::string r;
    for (std::size_t i = 0; i < items.size(); ++i)
        r += (i ? "," : "") + items[i];
    return r + "\r\n";
}

// `record` with items (numbered from 1) replaced.
std::string withItems(const std::string& record, const std::map<int, std::string>& changes)
{
    // Item numbers count from 1, and at() throws for a number past the record's item count, so a
    // wrong number fails the test.
    std::vector<std::string> items = itemsOf(record);
    for (const auto& [n, text] : changes)
        items.at(static_cast<std::size_t>(n - 1)) = text;
    return recordOf(items);
}

// The record as the current values would be written, item 24 showing the
// marker that was read.
std::string currentRecord()
{
    // Passing the marker that was read keeps item 24 as it was in the file, so the comparison
    // tests the values taken rather than the marker.
    return settingsRecordBytes(static_cast<int>(settings().whole(S::sessionRunningMarker)));
}

TEST(SettingsFile, FirstStartWritesTheDefaultRecord)
{
    SetOptionDefaults();
    // With no file nothing is taken and the running marker stays 0.
    EXPECT_EQ(Loadini(), 0) << "no file yet";
    EXPECT_EQ(settings()[S::sessionRunningMarker], 0);

    // Saveini1 writes item 24 as 1 (running) and Saveini writes it as 0; the other 38 items are
    // the same.
    ASSERT_TRUE(Saveini1());
    EXPECT_EQ(readHomeFile(SettingsFileName), defaultRecord);
    ASSERT_TRUE(Saveini());
    EXPECT_EQ(readHomeFile(SettingsFileName), withItems(defaultRecord, {{24, "0"}}));
}

// Every item of otherRecord differs from its default, so each check shows that item was read: item
// 9 gives the canvas colour 255, item 23 gives 65280 and item 36 gives 7.
TEST(SettingsFile, ReadTakesEveryItemIntoItsValue)
{
    SetOptionDefaults();
    writeHomeFile(SettingsFileName, otherRecord);
    EXPECT_EQ(Loadini(), SettingsRecordItems);

    const SettingsArray& s = settings();
    EXPECT_EQ(s[S::sessionRunningMarker], 1);
    EXPECT_EQ(s[S::barsPerLine], -1);
    EXPECT_FLOAT_EQ(s[S::accentFactor], 1.3f);
    EXPECT_EQ(programOptions().canvasBackColour, 255);
    EXPECT_EQ(processState<SeZiClass>().Value, 65280);
    EXPECT_EQ(programOptions().barNumberBoxed, 1);
    EXPECT_EQ(scoreHeader().groupBarLinesJoined, 1);
    EXPECT_EQ(settingsFileValues().startupValue, 7);
    // Everything read is written back the same way.
    EXPECT_EQ(currentRecord(), otherRecord);
}

TEST(SettingsFile, ReadAcceptsOtherNumberForms)
{
    SetOptionDefaults();
    // Leading zeros, blanks around items, a plus sign, LF alone and no line end.
    std::string other = withItems(otherRecord, {{5, " 0.25"}, {8, "0.750 "}, {21, "+200"}});
    // Swaps CR LF for a bare LF; " 0.25", "0.750 " and "+200" must still come back in the writer's
    // own forms ".25", ".75" and "200".
    other.replace(other.size() - 2, 2, "\n");
    writeHomeFile(SettingsFileName, other);
    EXPECT_EQ(Loadini(), SettingsRecordItems);
    EXPECT_EQ(currentRecord(), otherRecord);

    std::string noLineEnd = otherRecord.substr(0, otherRecord.size() - 2);
    writeHomeFile(SettingsFileName, noLineEnd);
    // Defaults are put back after the first read, so the second read must supply every value
    // itself and cannot pass on what the first one left.
    SetOptionDefaults();
    EXPECT_EQ(Loadini(), SettingsRecordItems);
    EXPECT_EQ(currentRecord(), otherRecord);
}

// Loadini returns the count of items taken before the bad one: letters in item 5 give 4.
TEST(SettingsFile, ReadingStopsAtAnItemThatCannotBeRead)
{
    struct Case {
        const char* what;
        std::string file;
        int firstNotTaken;  // items from here on keep their values
    };
    const std::vector<std::string> other = itemsOf(otherRecord);
    // The first 20 items of otherRecord, ended by CR LF after the 20th.
    std::string after20;
    for (int i = 0; i < 20; ++i)
        after20 += other[static_cast<std::size_t>(i)] + (i < 19 ? "," : "\r\n");
    const Case cases[] = {
        {"file ends after item 20", after20, 21},
        {"letters in a number", withItems(otherRecord, {{5, "abc"}}), 5},
        {"quoted text for a colour", withItems(otherRecord, {{9, "\"white\""}}), 9},
        {"after the extended-line colour", withItems(otherRecord, {{36, "1x"}}), 36},
        {"unterminated quote", withItems(otherRecord, {{11, "\"c:/pic"}}), 11},
        {"empty file", "", 1},
    };
    // Item 24 is "0" because the marker keeps its default whenever reading stops before item 24.
    const std::vector<std::string> defaults = itemsOf(withItems(defaultRecord, {{24, "0"}}));
    for (const Case& c : cases) {
        // Resets the process state so no case inherits values from the case before it.
        resetProcessState();
        SetOptionDefaults();
        writeHomeFile(SettingsFileName, c.file);
        EXPECT_EQ(Loadini(), c.firstNotTaken - 1) << c.what;

        // Items before the bad one are taken; the rest, and the extended-line
        // colour of an incomplete record, keep their values.
        std::vector<std::string> expected = defaults;
        // Item 23 is skipped: it is taken only from a complete record, so even a record that fails
        // at item 36 leaves it at its default.
        for (int i = 1; i < c.firstNotTaken; ++i)
            if (i != 23)
                expected[static_cast<std::size_t>(i - 1)] = other[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(currentRecord(), recordOf(expected)) << c.what;
        EXPECT_EQ(processState<SeZiClass>().Value, 12632256) << c.what;
    }
}

// Three values are each stored in two items; the later item wins, so 26="1" with 32="0" is written
// back as "0" in both.
TEST(SettingsFile, ItemsKeptTwiceTakeTheLaterValue)
{
    struct Case {
        int first, second;
        const char *firstText, *secondText;
    };
    const Case cases[] = {
        {26, 32, "1", "0"}, {26, 32, "0", "1"},   // scrollByVoices
        {27, 34, "2", "-1"}, {27, 34, "-1", "0"}, // barsPerLine
        {28, 35, "1", "0"}, {28, 35, "0", "1"},   // barNumberBoxed
    };
    for (const Case& c : cases) {
        resetProcessState();
        SetOptionDefaults();
        writeHomeFile(SettingsFileName, withItems(defaultRecord, {{c.first, c.firstText}, {c.second, c.secondText}}));
        EXPECT_EQ(Loadini(), SettingsRecordItems);
        // The next write puts the later value in both places.
        EXPECT_EQ(currentRecord(),
                  withItems(defaultRecord, {{c.first, c.secondText}, {c.second, c.secondText}}))
            << "items " << c.first << " and " << c.second;
    }
}

// Each case puts one unusable value into otherRecord; that value comes back as its default while
// every other item keeps otherRecord's value.
TEST(SettingsFile, ValuesTheProgramCannotUseFallBackToTheirDefaults)
{
    struct Case {
        int item;
        const char* bad;
        std::map<int, std::string> written;  // what the next write holds instead of otherRecord's
    };
    // For item 34 = "5", items 27 and 34 both come back as "1", because they hold the same value;
    // item 9 = "16777216", one more than the default 16777215, gives that default.
    const Case cases[] = {
        {1, "2", {{1, "0"}}},
        {2, "0", {{2, "1"}}},
        {2, "2.5", {{2, "1"}}},
        {2, "", {{2, "1"}}},  // empty reads as 0
        {3, "7", {{3, "1"}}},
        {4, "9", {{4, "3"}}},
        {5, "-1", {{5, ".375"}}},
        {8, "1E+30", {{8, ".875"}}},
        {9, "-1", {{9, "16777215"}}},
        {9, "16777216", {{9, "16777215"}}},
        {13, "", {{13, "0"}}},  // empty reads as 0, which is fine here
        {15, "2.5", {{15, "1.1"}}},
        {16, ".5", {{16, "1.5"}}},
        {21, "-500", {{21, "500"}}},
        {22, "3", {{22, "1"}}},
        {23, "99999999", {{23, "12632256"}}},
        {24, "2", {{24, "0"}}},
        {25, "-1", {{25, "0"}}},
        {31, "2", {{31, "0"}}},
        {34, "5", {{27, "1"}, {34, "1"}}},  // a count no menu offers
        {35, "-1", {{28, "0"}, {35, "0"}}},
        {36, "1E+12", {{36, "1"}}},
    };
    for (const Case& c : cases) {
        resetProcessState();
        SetOptionDefaults();
        writeHomeFile(SettingsFileName, withItems(otherRecord, {{c.item, c.bad}}));
        EXPECT_EQ(Loadini(), SettingsRecordItems) << "item " << c.item << " = " << c.bad;
        EXPECT_EQ(currentRecord(), withItems(otherRecord, c.written)) << "item " << c.item << " = " << c.bad;
    }
}

// Reading otherRecord first means none of the fallback values can simply be left over, since
// otherRecord holds a non-default value in every item.
TEST(SettingsFile, FallbacksAreTheOptionDefaults)
{
    SetOptionDefaults();
    const std::string defaults = currentRecord();
    writeHomeFile(SettingsFileName, otherRecord);
    Loadini();
    // No item holds a value the program can use.
    const std::string bad =
        "9,0,9,0,9,9,0,9,-1,,5,9,9,9,9,9,9,,9,9,-1,9,-1,9,9,9,9,9,9,9,9,9,9,9,9,1E+20,9,9,9\r\n";
    // The record must have the full 39 items, so that Loadini reads it to the end and checks every
    // value.
    ASSERT_EQ(itemsOf(bad).size(), 39u);
    writeHomeFile(SettingsFileName, bad);
    EXPECT_EQ(Loadini(), SettingsRecordItems);
    EXPECT_EQ(currentRecord(), defaults);
}

TEST(SettingsFile, BackgroundPictureWithAChinesePath)
{
    SetOptionDefaults();
    // The picture exists as a file because a background picture is kept only when it names a
    // readable file.
    const std::string picture = homeFile("背景图片.bmp");
    writeHomeFile("背景图片.bmp", "BM");
    programOptions().backgroundPicture = picture;
    ASSERT_TRUE(Saveini());

    const std::string onDisk = readHomeFile(SettingsFileName);
    // On disk the path is stored inside quotes in GB18030, and its UTF-8 bytes appear nowhere.
    EXPECT_NE(onDisk.find("\"" + encodeGb18030(picture) + "\""), std::string::npos) << "GB18030 on disk";
    EXPECT_EQ(onDisk.find(picture), std::string::npos) << "not UTF-8";

    // Cleared so that only the load can bring the path back.
    programOptions().backgroundPicture.clear();
    EXPECT_EQ(Loadini(), SettingsRecordItems);
    EXPECT_EQ(programOptions().backgroundPicture, picture);
    EXPECT_EQ(scoreHeader().backgroundPicture, picture) << "shown from the start";
}

TEST(SettingsFile, BackgroundPictureIsKeptOnlyWhenItIsAReadableFile)
{
    writeHomeFile("a.bmp", "BM");
    // A folder whose name ends in ".bmp" is not a readable file, so it must not be kept.
    std::filesystem::create_directory(homeFile("folder.bmp"));
    struct Case {
        std::string item;
        std::string kept;
    };
    // Item 11 forms: a quoted existing file, a missing file, a folder, an empty quote, an empty
    // item and a bare number; only the first is kept.
    const Case cases[] = {
        {"\"" + homeFile("a.bmp") + "\"", homeFile("a.bmp")},
        {"\"" + homeFile("gone.bmp") + "\"", ""},
        {"\"" + homeFile("folder.bmp") + "\"", ""},
        {"\"\"", ""},
        {"", ""},
        {"12", ""},
    };
    for (const Case& c : cases) {
        // A value set before each load shows that an empty result was written by the load rather
        // than left in place.
        scoreHeader().backgroundPicture = "before";
        writeHomeFile(SettingsFileName, withItems(defaultRecord, {{11, c.item}}));
        EXPECT_EQ(Loadini(), SettingsRecordItems) << c.item;
        EXPECT_EQ(scoreHeader().backgroundPicture, c.kept) << c.item;
    }
}

TEST(SettingsFile, QuoteInThePicturePathDoesNotBreakTheRecord)
{
    SetOptionDefaults();
    writeHomeFile("say\"cheese\".bmp", "BM");
    programOptions().backgroundPicture = homeFile("say\"cheese\".bmp");
    // The ASCII quote in the name is written as the full-width "＂", so no quote inside the item
    // ends it early.
    ASSERT_TRUE(Saveini1());
    // The quote is stored as the full-width one, so the record keeps its 39 items.
    const std::string stored = readHomeFile(SettingsFileName);
    EXPECT_EQ(itemsOf(stored).size(), 39u);
    EXPECT_NE(stored.find(encodeGb18030("say＂cheese＂.bmp")), std::string::npos);

    resetProcessState();
    EXPECT_EQ(Loadini(), SettingsRecordItems);
    // The full-width name is a different file, which does not exist, so the picture is dropped;
    // marker 1 shows that the items after it were still read.
    EXPECT_EQ(scoreHeader().backgroundPicture, "") << "the stored name is not that file";
    EXPECT_EQ(settings()[S::sessionRunningMarker], 1);
    EXPECT_EQ(processState<SeZiClass>().Value, 12632256);
}

TEST(SettingsFile, BarNumbersShownIsKeptBesideTheRecord)
{
    SetOptionDefaults();
    barNumberStyle().shown = 1;
    ASSERT_TRUE(Saveini());
    // The bar-number setting is not written into the record, which stays at 39 items; it goes to
    // the side file as its first value.
    EXPECT_EQ(readHomeFile(SettingsFileName), withItems(defaultRecord, {{24, "0"}})) << "39 items exactly";
    EXPECT_EQ(readHomeFile(MoreSettingsFileName), "1,0\r\n");

    resetProcessState();
    Loadini();
    EXPECT_EQ(barNumberStyle().shown, 1);

    // A side file holding a value the program cannot use gives the default 0.
    writeHomeFile(MoreSettingsFileName, "7\r\n");
    Loadini();
    EXPECT_EQ(barNumberStyle().shown, 0) << "a bad value gives the default";
}

// Whether the user picked the bar lines per line is kept beside the record;
// a file from before it was kept counts a spacing other than the default as
// picked.
TEST(SettingsFile, BarSpacingPickIsKeptBesideTheRecord)
{
    // With two values in the side file, the second one decides. With one value or no side file, a
    // spacing other than the default 1 counts as picked; "0,5" gives 0.
    struct Case {
        const char* more;     // "kelv2.ini"
        const char* bars;     // items 27 and 34
        int picked;
    };
    const Case cases[] = {
        {"0,1\r\n", "1", 1},  {"0,0\r\n", "-1", 0}, {"0,0\r\n", "1", 0},
        {"0\r\n", "-1", 1},    {"0\r\n", "2", 1},     {"0\r\n", "1", 0},
        {nullptr, "0", 1},     {nullptr, "1", 0},     {"0,5\r\n", "1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.more ? c.more : "no kelv2.ini") + " bars " + c.bars);
        resetProcessState();
        SetOptionDefaults();
        // Removes the side file left by an earlier case, so that the cases without it really have
        // none.
        std::filesystem::remove(homeFile(MoreSettingsFileName));
        if (c.more)
            writeHomeFile(MoreSettingsFileName, c.more);
        writeHomeFile(SettingsFileName, withItems(defaultRecord, {{27, c.bars}, {34, c.bars}}));
        Loadini();
        EXPECT_EQ(programOptions().barSpacingPicked, c.picked);
    }
    programOptions().barSpacingPicked = 1;
    ASSERT_TRUE(Saveini());
    programOptions().barSpacingPicked = 0;
    Loadini();
    EXPECT_EQ(programOptions().barSpacingPicked, 1) << "written and read back";
}

TEST(SettingsFile, FailedWriteIsReported)
{
    // A folder at the settings file's path makes the write fail, and the error text must be filled
    // in.
    std::filesystem::create_directory(homeFile(SettingsFileName));
    std::string error;
    EXPECT_FALSE(Saveini(&error));
    EXPECT_FALSE(error.empty());
}

TEST(MidiOutPort, ChoiceIsStoredApartFromTheSettings)
{
    // With no file, the stored name is empty.
    EXPECT_EQ(loadMidiOutPortName(), "") << "embedded synthesizer by default";

    ASSERT_TRUE(saveMidiOutPortName("USB 合成器:0"));
    // The port name is kept quoted in GB18030, and the settings file is not written.
    EXPECT_EQ(readHomeFile(MidiOutPortFileName), "\"" + encodeGb18030("USB 合成器:0") + "\"\r\n");
    EXPECT_EQ(loadMidiOutPortName(), "USB 合成器:0");
    EXPECT_EQ(readHomeFile(SettingsFileName), "<missing>");

    ASSERT_TRUE(saveMidiOutPortName(""));
    EXPECT_EQ(loadMidiOutPortName(), "");

    // An unterminated quote reads as no name.
    writeHomeFile(MidiOutPortFileName, "\"unterminated");
    EXPECT_EQ(loadMidiOutPortName(), "");
}

}  // namespace
}  // namespace sonorel
