/*
 * Tests the recent-score list. Savefilechange moves a path to the top of slots 1 to 6 and rewrites
 * the file as quoted GB18030 lines ending in CR LF. Savefilelist reads such a file back into the
 * slots, and recentFileCaption reads the five shown entries. The list is shared global state, so
 * each case resets it with setEntries first. Empty slots hold EmptyRecentEntry in memory and the
 * stored empty line on disk.
 */
#include "app/recent_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "home_files.h"
#include "model/recent_lists.h"
#include "platform/text_codec.h"

namespace sonorel {
namespace {

using test::homeFile;
using test::readHomeFile;
using test::writeHomeFile;

// "空 白" in GB18030 between quotes, CR LF.
const std::string emptyLine = "\x22\xBF\xD5\x20\xB0\xD7\x22\x0D\x0A";

// Entries 1..6 as start-up leaves them, then the given ones from the top.
void setEntries(const std::vector<std::string>& entries)
{
    // Slot 0 is untouched. Slots 1 to 5 back the five captions, and slot 6 is a spare beyond them.
    for (int i = 1; i <= 6; ++i)
        recentLists().files[i] = EmptyRecentEntry;
    for (std::size_t i = 0; i < entries.size(); ++i)
        recentLists().files[static_cast<int>(i) + 1] = entries[i];
}

std::vector<std::string> captions()
{
    std::vector<std::string> c;
    for (int k = 0; k < RecentFilesShown; ++k)
        c.push_back(recentFileCaption(k));
    return c;
}

std::string lineOf(const std::string& text)
{
    // One stored line: the text in GB18030 inside double quotes, then CR LF.
    return "\"" + encodeGb18030(text) + "\"\r\n";
}

const std::string E = EmptyRecentEntry;

TEST(RecentFiles, UpdatePutsThePathOnTopAndRewritesTheFile)
{
    struct Case {
        const char* what;
        std::vector<std::string> before;
        std::string path;
        std::vector<std::string> after;
    };
    // A listed path is moved, not copied: a,b,c,d,e with c gives c,a,b,d,e. A new path pushes e
    // off the fifth caption. A spare f in slot 6 is dropped rather than shifted up. Paths compare
    // case-sensitively.
    const Case cases[] = {
        {"a new path", {"a", "b", "c", "d", "e"}, "p", {"p", "a", "b", "c", "d"}},
        {"entry 3", {"a", "b", "c", "d", "e"}, "c", {"c", "a", "b", "d", "e"}},
        {"entry 5", {"a", "b", "c", "d", "e"}, "e", {"e", "a", "b", "c", "d"}},
        {"entry 2 of a short list", {"a", "b"}, "b", {"b", "a", E, E, E}},
        {"the spare does not come back", {"a", "b", "c", "d", "e", "f"}, "c", {"c", "a", "b", "d", "e"}},
        {"letter case counts", {"/m/A.mjp", "b"}, "/m/a.mjp", {"/m/a.mjp", "/m/A.mjp", "b", E, E}},
    };
    for (const Case& c : cases) {
        setEntries(c.before);
        ASSERT_TRUE(Savefilechange(c.path)) << c.what;
        EXPECT_EQ(captions(), c.after) << c.what;
        std::string file;
        for (const std::string& entry : c.after)
            file += lineOf(entry);
        // The whole file is rewritten from the five captions in order.
        EXPECT_EQ(readHomeFile(RecentFilesFileName), file) << c.what;
    }
}

TEST(RecentFiles, PathAlreadyOnTopWritesNothing)
{
    setEntries({"a", "b"});
    EXPECT_TRUE(Savefilechange("a"));
    EXPECT_EQ(captions(), (std::vector<std::string>{"a", "b", E, E, E}));
    // A path already first leaves the file unwritten, so it is expected to read back as <missing>.
    EXPECT_EQ(readHomeFile(RecentFilesFileName), "<missing>");
}

TEST(RecentFiles, EmptyEntriesAreStoredAsKongBai)
{
    // Entries as start-up sets them, and entries never set at all.
    for (bool startupRan : {true, false}) {
        if (startupRan)
            setEntries({});
        else
            recentLists().files.fill("");
        ASSERT_TRUE(Savefilechange("/乐谱/春.mjp"));
        // Whether a slot holds EmptyRecentEntry or an empty string, it is stored as the same empty
        // line.
        EXPECT_EQ(readHomeFile(RecentFilesFileName),
                  lineOf("/乐谱/春.mjp") + emptyLine + emptyLine + emptyLine + emptyLine);
        EXPECT_EQ(recentFileCaption(4), E);
    }
}

TEST(RecentFiles, ReadFillsTheEntriesTheFileHolds)
{
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> shown;
        std::string spare;
    };
    // Only the first six items are read; extra lines are ignored. Slots the file does not reach
    // keep what setEntries put there, and an unclosed quote stops reading but keeps the earlier
    // entries.
    const Case cases[] = {
        {"five entries", lineOf("/乐谱/一.mjp") + lineOf("b") + lineOf("c") + emptyLine + lineOf("e"),
         {"/乐谱/一.mjp", "b", "c", E, "e"}, E},
        {"two lines: the rest stays", lineOf("a") + lineOf("b"), {"a", "b", E, E, E}, E},
        {"more than six items: the rest is ignored",
         lineOf("1") + lineOf("2") + lineOf("3") + lineOf("4") + lineOf("5") + lineOf("6") + lineOf("7") + lineOf("8"),
         {"1", "2", "3", "4", "5"}, "6"},
        {"a broken quote keeps what came before", lineOf("a") + "\"b", {"a", E, E, E, E}, E},
        {"an empty file", "", {E, E, E, E, E}, E},
    };
    for (const Case& c : cases) {
        setEntries({});
        writeHomeFile(RecentFilesFileName, c.file);
        Savefilelist();
        EXPECT_EQ(captions(), c.shown) << c.what;
        // Slot 6 is checked on its own because the captions stop at five.
        EXPECT_EQ(recentLists().files[6], c.spare) << c.what;
    }
}

TEST(RecentFiles, QuoteInAPathKeepsTheListWhole)
{
    setEntries({"a", "b", "c", "d"});
    // A straight double quote would end the stored item early, so on disk it becomes the
    // full-width quote, while memory keeps the real path until the next read.
    const std::string path = "/乐谱/\"夜\".mjp";
    ASSERT_TRUE(Savefilechange(path));
    EXPECT_EQ(recentFileCaption(0), path) << "this run keeps the real path";

    // On disk the quote is the full-width one: five lines, each readable.
    const std::string stored = "/乐谱/＂夜＂.mjp";
    EXPECT_EQ(readHomeFile(RecentFilesFileName), lineOf(stored) + lineOf("a") + lineOf("b") + lineOf("c") + lineOf("d"));
    setEntries({});
    Savefilelist();
    EXPECT_EQ(captions(), (std::vector<std::string>{stored, "a", "b", "c", "d"}));
}

TEST(RecentFiles, ChangeHookRunsAfterEveryReadAndUpdate)
{
    int calls = 0;
    recentFilesChanged() = [&] { ++calls; };
    setEntries({});
    Savefilelist();  // no file: the captions are set all the same
    EXPECT_EQ(calls, 1);
    Savefilechange("a");
    EXPECT_EQ(calls, 2);
    // Already first: nothing moves, nothing is written, and the hook does not run.
    Savefilechange("a");  // already on top
    EXPECT_EQ(calls, 2);

    // A list file that cannot be written: the list moves on, the failure is returned.
    std::filesystem::remove(homeFile(RecentFilesFileName));
    // A directory at the list file's path makes the write fail. The in-memory list still moves and
    // the hook still runs.
    std::filesystem::create_directory(homeFile(RecentFilesFileName));
    std::string error;
    EXPECT_FALSE(Savefilechange("b", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(captions(), (std::vector<std::string>{"b", "a", E, E, E}));
}

}  // namespace
}  // namespace sonorel
