// The dispatcher frame: release pass, press, reset of pending tools (a
// placed head really undone), palette symbols, the last-tool epilogue,
// handlers that run further keys, and every key of the bars run once.

#include <functional>

#include "commands/command_hooks.h"
#include "commands/undo_commands.h"
#include "model/process_state.h"
#include "dispatcher_fixture.h"

namespace sonorel {
namespace {

using test::DispatcherTest;

// One scenario of the frame test. before runs after the head is placed and may be empty. keys are
// dispatched in order through run. check receives that same placed head cell, so it can see
// whether a key undid it.
struct FrameCase {
    const char* name;
    std::function<void()> before;
    std::vector<const char*> keys;
    std::function<void(ScoreCell& head)> check;
};

TEST_F(DispatcherTest, FrameCases)
{
    // Each case starts from a reset process state and a newly placed head. Slur or tie states,
    // pressed buttons and the saved tool key set by one case therefore never reach the next.
    const FrameCase cases[] = {
        {"a duration key keeps a placed slur head and the other buttons",
         [&] { run("a13");settings()[S::slurToolState] = 1; },
         {"a21"},
         [&](ScoreCell& head) {
             // 4 is what the placed head holds when nothing undid it, as the tie case below also
             // expects. A duration key must leave both the head and slurToolState 1 alone, and
             // keep a13 pressed beside a21.
             EXPECT_EQ(head.音符头, 4) << "no undo";
             EXPECT_EQ(settings()[S::slurToolState], 1);
             EXPECT_TRUE(pressed("a13"));
             EXPECT_TRUE(pressed("a21"));
         }},
        {"a88 undoes a placed slur head",
         [&] {settings()[S::slurToolState] = 1; },
         {"a88"},
         [&](ScoreCell& head) {
             // With slurToolState 1, a88 takes the head back out. 音符头 and 符号类别 both return to 0,
             // the slur state is cleared, and the duration selector and CurrentDuration end at 7
             // and 192.
             EXPECT_EQ(head.音符头, 0) << "the head is undone";
             EXPECT_EQ(head.符号类别, 0);
             EXPECT_EQ(settings()[S::slurToolState], 0);
             EXPECT_EQ(settings()[S::durationSelector], 7);
             EXPECT_EQ(toolState().CurrentDuration, 192);
         }},
        {"a degree key turns off a tie waiting for its head without undo",
         [&] {settings()[S::tieToolState] = 2; },
         {"a31"},
         [&](ScoreCell& head) {
             // A tie waiting in state 2 is switched off by the degree key a31. Unlike the slur
             // case above, the head keeps its 音符头 of 4.
             EXPECT_EQ(head.音符头, 4);
             EXPECT_EQ(settings()[S::tieToolState], 0);
         }},
        {"a31 twice stays pressed", {}, {"a31", "a31"},
         [&](ScoreCell&) { EXPECT_EQ(pressedOn(1), std::set<std::string>{"a31"}); }},
        {"a13 after a31", {}, {"a31", "a13"},
         [&](ScoreCell&) {
             // Pressing a13 releases a31 on the same bar. It becomes the saved tool together with
             // its symbol 52, the same symbol its row in tool_keys_test gives.
             EXPECT_FALSE(pressed("a31"));
             EXPECT_TRUE(pressed("a13"));
             EXPECT_EQ(toolState().SavedToolKey, "a13");
             EXPECT_EQ(toolState().SavedToolSymbol, 52);
         }},
        {"a palette symbol", {}, {"a101"},
         [&](ScoreCell&) {
             // a101 needs no handler. It sets CurrentSymbol to 1001 and copies entry 101 of
             // paletteGlyphs both into the cursor glyph and into the saved glyph code.
             EXPECT_EQ(toolState().CurrentSymbol, 1001);
             EXPECT_EQ(cursorGlyph().code, paletteGlyphs().code[101]);
             EXPECT_EQ(toolState().SavedToolKey, "a101");
             EXPECT_EQ(toolState().SavedGlyphCode, paletteGlyphs().code[101]);
         }},
        {"the degree-7 tool", {}, {"a30"},
         [&](ScoreCell&) {
             // a30 is saved with symbol 1, like the other degree keys, whose rows in
             // tool_keys_test all carry symbol 1.
             EXPECT_EQ(toolState().SavedToolKey, "a30");
             EXPECT_EQ(toolState().SavedToolSymbol, 1);
         }},
        {"undo saves nothing and leaves no one-shot mark", [&] { run("a13"); }, {"a53"},
         [&](ScoreCell&) {
             // The before step made a13 the saved tool. The undo key a53 leaves it in place and
             // the epilogue leaves oneShotCommand at 0.
             EXPECT_EQ(toolState().SavedToolKey, "a13");
             EXPECT_EQ(settings()[S::oneShotCommand], 0);
         }},
        {"real-time entry saves the key of the current degree",
         [&] {
             // An empty handler for key 20 lets the frame act alone. With CurrentDegree 8 the
             // saved key becomes a34, the key whose tool row has degree 8, and the cursor offsets
             // 5 and 17 match that row.
             SetKeyHandler(20, [] {});
             toolState().CurrentDegree = 8;
         },
         {"a20"},
         [&](ScoreCell&) {
             EXPECT_EQ(toolState().SavedToolKey, "a34");
             EXPECT_EQ(cursorGlyph().offsetX, 5);
             EXPECT_EQ(cursorGlyph().offsetY, 17);
         }},
        {"an armed two-click tool is not saved",
         [&] {
             // The handler leaves toolSubMode 9 and slurToolState 2 behind, an armed two-click
             // tool. The dispatcher presses a11 and releases a32, but keeps a32 as the saved key.
             SetKeyHandler(11, [] {
                 settings()[S::toolSubMode] = 9;
                 settings()[S::slurToolState] = 2;
             });
             run("a32");
         },
         {"a11"},
         [&](ScoreCell&) {
             EXPECT_EQ(toolState().SavedToolKey, "a32");
             EXPECT_TRUE(pressed("a11"));
             EXPECT_FALSE(pressed("a32"));
         }},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        // TEST_F calls SetUp only once per test, so each case resets the process state and calls
        // SetUp again to get its own fresh fixture.
        resetProcessState();
        SetUp();
        // The head is placed before the before step, so that step can arm slur or tie states that
        // refer to it.
        ScoreCell& head = placeHead();
        if (c.before)
            c.before();
        for (const char* k : c.keys)
            run(k);
        c.check(head);
        // Every case must also leave the toolbar model with a miss count of 0. lastMiss is printed
        // to name the failing lookup.
        EXPECT_EQ(toolBarModel().misses(), 0) << toolBarModel().lastMiss();
    }
}

TEST_F(DispatcherTest, KeyWithoutHandlerSaysSoAndIsNotRemembered)
{
    // a13 is chosen first so the checks can show that a key without a handler does not replace the
    // saved tool.
    run("a13");
    run("a3");  // playback is not built here
    // Exactly one status text is shown for the missing handler, and the one-shot mark is not left
    // set.
    ASSERT_EQ(statusTexts.size(), 1u);
    EXPECT_EQ(statusTexts[0], "该功能尚未提供。");
    EXPECT_EQ(toolState().SavedToolKey, "a13");
    EXPECT_EQ(settings()[S::oneShotCommand], 0);

    statusTexts.clear();
    // Three palette keys in a row produce no status text. The last one, a340, sets CurrentSymbol
    // to 1240 and becomes the saved key.
    run({"a76", "a77", "a340"});
    EXPECT_TRUE(statusTexts.empty()) << "palette keys need no handler";
    EXPECT_EQ(toolState().CurrentSymbol, 1240);
    EXPECT_EQ(toolState().SavedToolKey, "a340");
}

TEST_F(DispatcherTest, ReleasePassCoversHiddenPalettesButKeepsGroupsAndSwitches)
{
    // Turning insert mode on first leaves its switch a57 pressed, so the release pass below can be
    // seen to spare it.
    run("a57");                  // insert mode on
    run({"a205", "a8", "a21"});  // a205's bar (8) is hidden
    EXPECT_TRUE(pressed("a205"));
    // The palette key a101 runs the release pass. It releases a205 even though a205's bar 8 is
    // hidden, but keeps the octave a8, the duration a21 and the insert switch a57 pressed.
    run("a101");
    EXPECT_FALSE(pressed("a205"));
    EXPECT_TRUE(pressed("a101"));
    EXPECT_TRUE(pressed("a8")) << "octave buttons are kept";
    EXPECT_TRUE(pressed("a21")) << "duration buttons are kept";
    EXPECT_TRUE(pressed("a57")) << "the insert-mode switch is kept";
}

TEST_F(DispatcherTest, RestKeyClearsAPressedOctaveThroughANestedCall)
{
    int nested = 0;
    // The existing key-8 handler is copied into the capture before SetKeyHandler replaces it. The
    // wrapper can then count each call and still run the original.
    SetKeyHandler(8, [&nested, inner = *KeyHandlerFor(8)] {
        ++nested;
        inner();
    });
    // a8 pressed once leaves octaveButton at 2, the precondition for the rest key below.
    run("a8");
    ASSERT_EQ(settings()[S::octaveButton], 2);
    nested = 0;
    // The rest key a37 sees an octave button pressed and sends a8 again through the handler, which
    // clears it. octaveButton drops to 0, nothing stays pressed on bar 0, CurrentDegree becomes
    // 128 and a37 is saved.
    run("a37");
    EXPECT_EQ(nested, 1) << "a8 sent once again";
    EXPECT_EQ(settings()[S::octaveButton], 0);
    EXPECT_TRUE(pressedOn(0).empty());
    EXPECT_EQ(toolState().CurrentDegree, 128);
    EXPECT_EQ(toolState().SavedToolKey, "a37");
    EXPECT_EQ(settings()[S::oneShotCommand], 0);

    nested = 0;
    // With no octave pressed now, a second a37 sends nothing, so the wrapper's count stays 0.
    run("a37");
    EXPECT_EQ(nested, 0) << "no octave pressed: nothing is sent";
}

TEST_F(DispatcherTest, HandlerRunningATabKeyInsideItsCall)
{
    run("a33");
    // The handler sets the one-shot mark and then runs the tab key a99 on bar 2 inside its own
    // call. The nested run opens bar 6 and passes through its own epilogue before the outer one.
    SetKeyHandler(5, [] {
        settings()[S::oneShotCommand] = 1;
        RunToolbarCommand("a99", 2);
    });
    run("a5");
    EXPECT_TRUE(pressed("a99"));
    EXPECT_TRUE(toolBarModel().barVisible(6));
    EXPECT_NE(toolState().SavedToolKey, "a99") << "a tab is never the last tool";
    // The nested epilogue cleared the one-shot mark, so the outer key is remembered.
    EXPECT_EQ(toolState().SavedToolKey, "a5");
    EXPECT_EQ(settings()[S::oneShotCommand], 0);
}

TEST_F(DispatcherTest, KeysThatChooseNoToolAreNeverRemembered)
{
    commandHooks();  // the row shifts have no hook here: they only say so
    run("a34");
    // The list covers the palette tabs a96 to a100, the switches a57 and a83, two negative key
    // numbers, the octave key a7, the duration key a21 and a54. After each one, a34 must still be
    // the saved key.
    for (const char* k : {"a96", "a97", "a98", "a99", "a100", "a57", "a83", "a-11", "a-12", "a7", "a21", "a54"}) {
        SCOPED_TRACE(k);
        run(k);
        EXPECT_EQ(toolState().SavedToolKey, "a34");
    }
}

TEST_F(DispatcherTest, EveryKeyOnceFromAFreshState)
{
    // Bars with a negative index are skipped, here and in the exempt test below. Each key is
    // dispatched with its own bar's index.
    for (const ToolBarKeys& bar : toolBarKeys()) {
        if (bar.index < 0)
            continue;
        for (const ToolKeyDef& k : bar.buttons) {
            SCOPED_TRACE(k.key);
            // Each key starts from a fresh state, so a failure belongs to that key alone. Each run
            // must leave no toolbar misses and the one-shot mark cleared by the epilogue.
            resetProcessState();
            SetUp();
            RunToolbarCommand(k.key, bar.index);
            EXPECT_EQ(toolBarModel().misses(), 0) << toolBarModel().lastMiss();
            EXPECT_EQ(settings()[S::oneShotCommand], 0);
        }
    }
}

TEST_F(DispatcherTest, ExemptPrologueChangesNoButton)
{
    SettingsArray& s = settings();
    // A tool, a palette key, an octave and a duration are pressed, and slurToolState 2 and
    // copyKind 1 are set. A prologue that released buttons or reset these values would then show
    // in the checks.
    run({"a31", "a101", "a7", "a22"});
    s[S::slurToolState] = 2;
    s[S::copyKind] = 1;
    ClearKeyHandlers();  // the frame alone
    // This snapshot of every pressed flag is compared after each exempt key, so each key must
    // leave the buttons exactly as they were.
    const std::vector<bool> before = allPressed();
    for (const ToolBarKeys& bar : toolBarKeys()) {
        for (const ToolKeyDef& k : bar.buttons) {
            int n = KeyNumber(k.key);
            // Only keys on a bar with a nonnegative index that IsExemptKey accepts for their
            // number are run. All others are skipped.
            if (bar.index < 0 || !IsExemptKey(n))
                continue;
            SCOPED_TRACE(k.key);
            RunToolbarCommand(k.key, bar.index);
            EXPECT_EQ(allPressed(), before);
            EXPECT_EQ(s[S::slurToolState], 2);
            EXPECT_EQ(s[S::copyKind], 1);
        }
    }
}

}  // namespace
}  // namespace sonorel
