// Copy, paste and scope tools, the block delete and the two switches.

#include "commands/command_hooks.h"
#include "dispatcher_fixture.h"

namespace sonorel {
namespace {

using test::DispatcherTest;

// The expected values of the eight scope fields after a key. Each row names the key and what
// blockSelectionMode, the copy and paste kinds and the insert and delete scopes must read.
struct ScopeRow {
    const char* key;
    int block, copy, paste, insAll, insBar, delAll, delBar;
    int mode2;  // insertMode2Scope after it, -1 unchanged
};

TEST_F(DispatcherTest, ScopeToolAssignments)
{
    // a25 and a26 set block mode 2 and copy kinds 1 and 2. a28 and a40 both give insertBarScope 1
    // and differ only in insertMode2Scope, 0 against 1. a52 and a60 do the same for
    // deleteBarScope.
    constexpr ScopeRow rows[] = {
        {"a25", 2, 1, 0, 0, 0, 0, 0, -1}, {"a26", 2, 2, 0, 0, 0, 0, 0, -1},
        {"a49", 0, 0, 1, 0, 0, 0, 0, -1}, {"a50", 0, 0, 2, 0, 0, 0, 0, -1},
        {"a27", 0, 0, 0, 1, 0, 0, 0, -1}, {"a28", 0, 0, 0, 0, 1, 0, 0, 0},
        {"a40", 0, 0, 0, 0, 1, 0, 0, 1},  {"a51", 0, 0, 0, 0, 0, 1, 0, -1},
        {"a52", 0, 0, 0, 0, 0, 0, 1, 0},  {"a60", 0, 0, 0, 0, 0, 0, 1, 1},
    };
    SettingsArray& s = settings();
    for (const ScopeRow& r : rows) {
        SCOPED_TRACE(r.key);
        // insertMode2Scope is set to 7 before each row, so a key that leaves it alone still reads
        // 7. Insert mode with a57 pressed is set up so every row must switch it off.
        s[S::insertMode2Scope] = 7;
        s[S::insertMode] = 1;
        toolBarModel().setPressed(2, "a57", true);
        // a34 is made the saved tool first, so the check at the end shows that an armed scope key
        // does not replace it.
        run("a34");
        run(r.key);
        EXPECT_EQ(s[S::toolSubMode], 9);
        EXPECT_EQ(s[S::blockSelectionMode], r.block);
        EXPECT_EQ(s[S::copyKind], r.copy);
        EXPECT_EQ(s[S::pasteKind], r.paste);
        EXPECT_EQ(s[S::insertAllVoices], r.insAll);
        EXPECT_EQ(s[S::insertBarScope], r.insBar);
        EXPECT_EQ(s[S::deleteAllVoices], r.delAll);
        EXPECT_EQ(s[S::deleteBarScope], r.delBar);
        EXPECT_EQ(s[S::insertMode2Scope], r.mode2 < 0 ? 7 : r.mode2);
        // Every scope key selects cursor glyph 120 and toolSubMode 9. It releases a34 and stays
        // pressed itself.
        EXPECT_EQ(cursorGlyph().code, 120);
        EXPECT_EQ(s[S::insertMode], 0) << "choosing a scope tool leaves insert mode";
        EXPECT_FALSE(pressed("a57"));
        EXPECT_TRUE(pressed(r.key));
        EXPECT_FALSE(pressed("a34"));
        EXPECT_EQ(toolState().SavedToolKey, "a34") << "an armed scope is not remembered";
    }
}

TEST_F(DispatcherTest, InsideAfterBeyondTheBar)
{
    // a28 after a40 sets insertMode2Scope back from 1 to 0 and moves the cursor offsets to 3 and
    // 5.
    run("a40");
    run("a28");
    EXPECT_EQ(settings()[S::insertBarScope], 1);
    EXPECT_EQ(settings()[S::insertMode2Scope], 0);
    EXPECT_EQ(cursorGlyph().offsetX, 3);
    EXPECT_EQ(cursorGlyph().offsetY, 5);
}

TEST_F(DispatcherTest, SwitchesMirrorTheirFields)
{
    // a31 gives the a57 prologue a tool to release. It also gives the saved key that the final
    // check expects to survive both switches.
    run("a31");
    run("a57");
    EXPECT_EQ(settings()[S::insertMode], 1);
    EXPECT_TRUE(pressed("a57"));
    EXPECT_FALSE(pressed("a31")) << "the prologue released the tool";
    run("a57");
    EXPECT_EQ(settings()[S::insertMode], 0);
    EXPECT_FALSE(pressed("a57"));

    // a83 turns autoGrouping to 1 and shows pressed. A second press releases it, mirroring the
    // field as a57 does with insertMode.
    run("a83");
    EXPECT_EQ(settings()[S::autoGrouping], 1);
    EXPECT_TRUE(pressed("a83"));
    run("a83");
    EXPECT_FALSE(pressed("a83"));
    EXPECT_EQ(toolState().SavedToolKey, "a31") << "switches are not tools";
}

TEST_F(DispatcherTest, BlockDelete)
{
    // a25 leaves copyKind 1 and its button pressed. Insert mode is then switched on by hand so a19
    // can be seen to leave it.
    run("a25");
    settings()[S::insertMode] = 1;
    toolBarModel().setPressed(2, "a57", true);
    // With no deleteSelectedBlock hook, a19 shows one status text, redraws once and turns insert
    // mode off. copyKind keeps its value.
    run("a19");
    EXPECT_EQ(statusTexts, std::vector<std::string>{"该功能尚未提供。"});
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(settings()[S::insertMode], 0);
    EXPECT_EQ(settings()[S::copyKind], 1) << "an exempt key keeps the copy kind";

    int copyKindSeen = -1;
    // The hook records copyKind at the moment it runs. This shows the exempt a19 has not reset the
    // copy kind before calling it, and a25 stays pressed.
    commandHooks().deleteSelectedBlock = [&] { copyKindSeen = static_cast<int>(settings()[S::copyKind]); };
    run("a19");
    EXPECT_EQ(copyKindSeen, 1);
    EXPECT_TRUE(pressed("a25"));
}

}  // namespace
}  // namespace sonorel
