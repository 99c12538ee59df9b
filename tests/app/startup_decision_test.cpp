// What start-up shows first, and how the command-line path is taken.

#include <gtest/gtest.h>

#include <QDir>

#include "app/startup_decision.h"

namespace sonorel {
namespace {

TEST(StartupDecisionTest, FirstContentByTheFactsOfThisStart)
{
    struct Case {
        const char* what;
        StartupFacts facts;
        FirstContent expected;
    };
    const Case cases[] = {
        {"clean end", {"", true, true, true}, FirstContent::newScore},
        {"abnormal end, 安全保护 on", {"", false, true, true}, FirstContent::recoverAutosave},
        {"abnormal end, 安全保护 off", {"", false, false, true}, FirstContent::newScore},
        {"command line and an abnormal end", {"/s/a.mjp", false, true, true}, FirstContent::commandLineScore},
        {"command line, clean end", {"/s/a.mjp", true, true, true}, FirstContent::commandLineScore},
        {"a second running copy sees the first one's marker", {"", false, true, false}, FirstContent::newScore},
        {"abnormal end before the first autosave", {"", false, true, true, false}, FirstContent::newScore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFirstContent(c.facts), c.expected) << c.what;
}

TEST(StartupDecisionTest, CommandLinePathKeepsEveryCharacter)
{
    EXPECT_EQ(CommandLineScorePath({"sonorel"}), "");
    EXPECT_EQ(CommandLineScorePath({"sonorel", "/My Scores/a.mjp"}), "/My Scores/a.mjp");
    // Quotes that are part of the name stay: the system already removed the shell's.
    EXPECT_EQ(CommandLineScorePath({"sonorel", "/s/\"引号\".mjp"}), "/s/\"引号\".mjp");
    EXPECT_EQ(CommandLineScorePath({"sonorel", "/x"}), "/x");
    // A relative path is taken from the current folder.
    EXPECT_EQ(CommandLineScorePath({"sonorel", "歌 曲.mjp"}), QDir::current().absoluteFilePath("歌 曲.mjp").toStdString());
}

}  // namespace
}  // namespace sonorel
