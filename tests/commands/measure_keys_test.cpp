// The keys "a24", "a42", "a48", "a72" and the fill-rests command, with
// stand-ins for the compile pass, the redraw, the buttons and the dialogs.

#include <gtest/gtest.h>

#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

#include "commands/key_handlers.h"
#include "commands/measure_commands.h"
#include "commands/measure_keys.h"
#include "model/drawing_state.h"
#include "model/fill_rests_request.h"
#include "model/key_signature_tool.h"
#include "model/palette_glyphs.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/view_hooks.h"
#include "platform/message_box.h"
#include "render/redraw_services.h"

namespace sonorel {
namespace {

class MeasureKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Handlers are cleared before registering so none from an earlier test remain, and
        // TearDown clears them again.
        ClearKeyHandlers();
        RegisterMeasureKeys();
        // The compile hook records the fill-rests request and the error-check flag as they stand
        // during the call. A recorded {1, false} therefore proves the request was raised while the
        // pass ran.
        compileForErrorCheck() = [this] {
            compiles.push_back({FillRestsRequest(), settings()[S::errorCheckMode] == 1});
        };
        viewHooks().redrawScore = [this] { ++redraws; };
        measureCommandServices().setButtonPressed = [this](const std::string& key, bool on) {
            buttons.push_back(key + (on ? " pressed" : " released"));
        };
        redrawServices().setStatusPanel = [this](int panel, const QString& text) {
            status.push_back(std::to_string(panel) + ":" + text.toStdString());
        };
        MeasureKeyServices& k = measureKeyServices();
        k.showNumberedKeyDialog = [this] { dialogs.push_back("numbered"); };
        // Records 五线谱谱号 at the moment the staff dialog opens, so a test sees the clef preset
        // chosen before the dialog appears.
        k.showStaffKeyDialog = [this] { dialogs.push_back("staff " + std::to_string(keyDialogValues().五线谱谱号)); };
        // Also records the first score beat velocity at call time. Comparing it with the value set
        // before the press shows whether the accents were written before or after the dialog's
        // controls.
        k.setDialogMetre = [this](int beats, int unit) {
            metreCalls.push_back({beats, unit, static_cast<int>(settings().scoreBeatVelocity(0))});
        };
    }
    void TearDown() override { ClearKeyHandlers(); }

    // Looks up the handler registered for the numeric key and calls it. The ASSERT returns from
    // this helper only, so a missing handler fails the test while the caller carries on.
    static void press(int key)
    {
        const KeyHandler* handler = KeyHandlerFor(key);
        ASSERT_NE(handler, nullptr) << key;
        (*handler)();
    }

    // fillRests is the request value the compile pass saw; errorCheck is whether errorCheckMode
    // was 1 at that time.
    struct Compile {
        int fillRests;
        bool errorCheck;
        bool operator==(const Compile&) const = default;
    };
    struct MetreCall {
        int beats, unit, firstVelocity;
        bool operator==(const MetreCall&) const = default;
    };
    std::vector<Compile> compiles;
    int redraws = 0;
    std::vector<std::string> buttons, status, dialogs;
    std::vector<MetreCall> metreCalls;
};

// Key 24 flips errorCheckMode from 0 to 1 and back, and sets oneShotCommand. Each press also
// toggles button a24, compiles once and redraws once. Because the compile follows the switch, the
// first record carries errorCheck true and the second false.
TEST_F(MeasureKeysTest, DurationCheckKeySwitchesTheModeAndItsButton)
{
    press(24);
    EXPECT_EQ(settings()[S::errorCheckMode], 1);
    EXPECT_EQ(settings()[S::oneShotCommand], 1);
    press(24);
    EXPECT_EQ(settings()[S::errorCheckMode], 0);
    EXPECT_EQ(buttons, (std::vector<std::string>{"a24 pressed", "a24 released"}));
    EXPECT_EQ(compiles, (std::vector<Compile>{{0, true}, {0, false}})) << "one compile per press, after the switch";
    EXPECT_EQ(redraws, 2);
}

// AutoFillRests raises the request to 1 only for the length of the compile, then sets it back to
// 0, redraws and sets oneShotCommand. The throwing compile below shows the reset also happens when
// the pass fails.
TEST_F(MeasureKeysTest, FillRestsAsksTheCompilePassOnlyWhileItRuns)
{
    AutoFillRests();
    EXPECT_EQ(compiles, (std::vector<Compile>{{1, false}}));
    EXPECT_EQ(FillRestsRequest(), 0);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(settings()[S::oneShotCommand], 1);

    // A compile pass that fails still leaves the request off.
    compileForErrorCheck() = [] { throw std::runtime_error("compile failed"); };
    EXPECT_THROW(AutoFillRests(), std::runtime_error);
    EXPECT_EQ(FillRestsRequest(), 0);
}

// Key 42 always selects the key tool, resets toolSubMode and keyDialogTarget, and opens a dialog
// that depends on ScoreKind. Kind 1 opens the numbered dialog and leaves the clef preset at 13.
// Kind 2 presets 五线谱谱号 to 10 and opens the staff dialog. Kind 3 asks a message box: yes opens the
// numbered dialog with the clef at 0, while no or cancel opens the staff dialog.
TEST_F(MeasureKeysTest, KeySelectionOpensTheDialogOfTheScoreKind)
{
    struct Case {
        const char* name;
        int scoreKind;
        std::vector<int> answers;
        std::vector<std::string> dialogs;
        int clefButton;
    };
    const Case cases[] = {
        {"numbered: clef choice untouched", 1, {}, {"numbered"}, 13},
        {"staff: treble preset", 2, {}, {"staff 10"}, 10},
        {"mixed, Yes: numbered", 3, {BoxAnswer::yes}, {"numbered"}, 0},
        {"mixed, No: staff", 3, {BoxAnswer::no}, {"staff 10"}, 10},
        {"mixed, Cancel: staff", 3, {BoxAnswer::cancel}, {"staff 10"}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // Clearing the symbol first lets the check on CurrentSymbol prove that the key press set
        // it.
        toolState().CurrentSymbol = 0;
        MessageBoxAnswerer& boxes = answerMessageBoxes();
        boxes.asked.clear();
        boxes.answers.assign(c.answers.begin(), c.answers.end());
        drawingState().ScoreKind = c.scoreKind;
        // Non-zero presets show which values the press overwrites or resets: the clef becomes 10
        // or 0, and both settings become 0.
        keyDialogValues().五线谱谱号 = 13;
        settings()[S::toolSubMode] = 4;
        settings()[S::keyDialogTarget] = 1;

        press(42);

        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(keyDialogValues().五线谱谱号, c.clefButton);
        EXPECT_EQ(toolState().CurrentSymbol, KeyToolSymbol);
        EXPECT_EQ(cursorGlyph().code, KeyToolGlyph);
        EXPECT_EQ(settings()[S::toolSubMode], 0);
        EXPECT_EQ(settings()[S::keyDialogTarget], 0);
        // Only mixed scores ask a question, exactly once. Its text, title and style are compared
        // exactly as shown.
        if (c.scoreKind == 3) {
            ASSERT_EQ(boxes.asked.size(), 1u);
            EXPECT_EQ(boxes.asked[0].text, "请选择调号的类型，是为简谱，否为五线谱");
            EXPECT_EQ(boxes.asked[0].title, "混排谱调号选择");
            EXPECT_EQ(boxes.asked[0].style, 563);
        } else {
            EXPECT_TRUE(boxes.asked.empty());
        }
    }
}

// With no staff dialog installed, the press writes a message to status panel 1 instead. It still
// presets the clef to 10, keeps 五线谱升降数 at -2 and selects the key tool.
TEST_F(MeasureKeysTest, KeySelectionWithoutItsDialogKeepsTheLastChoiceAndSaysSo)
{
    measureKeyServices().showStaffKeyDialog = nullptr;
    drawingState().ScoreKind = 2;
    keyDialogValues().五线谱升降数 = -2;
    press(42);
    EXPECT_EQ(status, (std::vector<std::string>{"1:该功能尚未提供。"}));
    EXPECT_EQ(keyDialogValues().五线谱谱号, 10);
    EXPECT_EQ(keyDialogValues().五线谱升降数, -2);
    EXPECT_EQ(toolState().CurrentSymbol, KeyToolSymbol);
}

// Key 72 sets 4/4 and key 48 sets 3/4. Each writes the settings and section 0 only, while section
// 1 keeps its 6/8 and velocity 77. The 4/4 accents are 120, 100, 110, 90. For 3/4 the first three
// beats become 120, 105, 90 and the fourth keeps the 90 left by 4/4.
TEST_F(MeasureKeysTest, MetrePresetsWriteTheSettingsAndTheScoreStartOnly)
{
    auto& sections = tables().sections;
    sections[1].beatsPerBar() = 6;
    sections[1].beatUnit() = 8;
    sections[1].beatVelocity(0) = 77;
    // Velocity 50 is set before each press. The 4/4 dialog call records 120, so it comes after the
    // accents; the 3/4 call records 50, so it comes before them.
    settings().scoreBeatVelocity(0) = 50;

    press(72);
    EXPECT_EQ(settings()[S::beatsPerBar], 4);
    EXPECT_EQ(settings()[S::beatUnit], 4);
    EXPECT_EQ(sections[0].beatsPerBar(), 4);
    EXPECT_EQ(sections[0].beatUnit(), 4);
    for (int b = 0; b < 4; ++b) {
        const int expected[] = {120, 100, 110, 90};
        EXPECT_EQ(settings().scoreBeatVelocity(b), expected[b]) << b;
        EXPECT_EQ(sections[0].beatVelocity(b), expected[b]) << b;
    }
    EXPECT_EQ(settings()[S::oneShotCommand], 1);

    // Zeroing oneShotCommand lets the later check prove that key 48 sets it as well.
    settings()[S::oneShotCommand] = 0;
    settings().scoreBeatVelocity(0) = 50;
    press(48);
    EXPECT_EQ(settings()[S::beatsPerBar], 3);
    EXPECT_EQ(sections[0].beatsPerBar(), 3);
    EXPECT_EQ(sections[0].beatUnit(), 4);
    for (int b = 0; b < 4; ++b) {
        const int expected[] = {120, 105, 90, 90};  // the fourth beat keeps the 4/4 value
        EXPECT_EQ(settings().scoreBeatVelocity(b), expected[b]) << b;
        EXPECT_EQ(sections[0].beatVelocity(b), expected[b]) << b;
    }
    EXPECT_EQ(settings()[S::oneShotCommand], 1);

    EXPECT_EQ(sections[1].beatsPerBar(), 6);
    EXPECT_EQ(sections[1].beatUnit(), 8);
    EXPECT_EQ(sections[1].beatVelocity(0), 77);
    // 4/4 sets the dialog's controls after the accents, 3/4 before them.
    EXPECT_EQ(metreCalls, (std::vector<MetreCall>{{4, 4, 120}, {3, 4, 50}}));
    // One redraw per metre key and no compile pass at all.
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(compiles.empty());
}

}  // namespace
}  // namespace sonorel
