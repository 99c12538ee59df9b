// The two-click tools clicked on the grid through the real placement: the
// exact marks and tokens each writes, the pairs it refuses, the advices, the
// re-arming, and that every click is one undo step restoring every cell it
// changed (and redone the same).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "edit/curve_clicks.h"
#include "edit/place_symbol.h"
#include "marks/curve_shape.h"
#include "model/curve_input_hooks.h"
#include "model/edit_hooks.h"
#include "model/layout_coordinates.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "model/undo_rings.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

constexpr int C = 10;
constexpr int Staff = 2;  // line 2 (and 5, 8) is a staff line; 0, 1, 3, 4 numbered
// SameAdvice comes from the message table. TieAdvice is matched literally against what showMessage
// receives.
const std::string SameAdvice = messages().MsgSlurTieAdvice.toStdString();
const std::string TieAdvice =
    "系统检测到所连线音符是不同音高，您可能误用了延音线，请使用圆滑线重新连（供参考）。"
    "延音线表示音的延长，圆滑线表示音的平滑演奏。";

// Replays one undo step. It takes the step at the undo position, advances the redo position and
// empties that redo slot, runs Back() with Ctrlbz 1, then steps the undo position back. redo()
// later replays exactly the slot emptied here, so the test's redo checks depend on this order.
void undo()
{
    Ctrlz& step = UndoRing(RingPosition(S::undoPos));
    AdvanceRingPosition(S::redoPos);
    RedoRing(RingPosition(S::redoPos)) = Ctrlz{};
    step.Ctrlbz = 1;
    step.Back();
    StepBackRingPosition(S::undoPos);
}

// The inverse of undo(): runs the redo slot's Back() with Ctrlbz 2, empties the slot, steps the
// redo position back and the undo position forward.
void redo()
{
    Ctrlz& step = RedoRing(RingPosition(S::redoPos));
    step.Ctrlbz = 2;
    step.Back();
    step = Ctrlz{};
    StepBackRingPosition(S::redoPos);
    AdvanceRingPosition(S::undoPos);
}

// Every cell the clicks of these tests can reach.
void expectSameCells(const ScoreGrid& expected, const char* when)
{
    for (int l = 0; l <= 5; ++l)
        for (int c = C - 2; c <= C + 8; ++c)
            for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
                ASSERT_EQ(grid()(c, r, l), expected(c, r, l))
                    << when << ": column " << c << " row " << r << " line " << l;
}

class CurveClicksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process state and grid are reset here. The scenario loops call SetUp again for each
        // case, so no case sees another's cells, messages or undo ring.
        resetProcessState();
        grid() = ScoreGrid();
        SettingsArray& s = settings();
        s[S::voicesPerSystem] = 3;
        s[S::lastLineIndex] = 8;
        s[S::autoGrouping] = 1;
        s[S::autoSlurType] = 0;
        tables().setNotationKind(0, 1);
        tables().setNotationKind(1, 1);
        tables().setNotationKind(2, 2);
        // performUndo is routed to the local undo(), so an undo the placement asks for uses the
        // same ring the tests replay.
        editHooks().performUndo = [] { undo(); };
        messages_.clear();
        chords.clear();
        placementHooks().showMessage = [this](const std::string& t) { messages_.push_back(t); };
        bands.clear();
        placementHooks().redrawBand = [this](int column, int line) { bands.push_back({column, line}); };
        // The shape dialog closed at once over the chord (300, 200)-(500, 200), mean row 20.
        curveInputHooks().shapeCurve = [this](const CurveChord& chord) {
            // Each dialog request is recorded, then curveShape is fed one fixed chord and told to
            // return at once. The shaped tokens below carry the numbers that come out of this
            // input.
            chords.push_back(chord);
            float a1 = 0, a2 = 0, r1 = 0, r2 = 0;
            curveShape().进入时初始化各点(20, 300, 200, 500, 200, a1, a2, r1, r2, 0);
            curveShape().返回给主程序();
        };
        // Tool state is cleared before each scenario arms its tool, so no earlier symbol is placed
        // by the clicks.
        toolState().CurrentSymbol = 0;
        toolState().SavedToolKey = "a33";
        toolState().SavedToolSymbol = 1;
    }

    // Writes a note with its degree in 音符头 and sets the cell one row up to octaveMark. With the
    // default 0 that cell is emptied, so an old octave mark never survives.
    static void numberedNote(int column, int row, int line, int degree, int octaveMark = 0)
    {
        grid()(column, row, line).符号类别 = Sym::JianpuNote;
        grid()(column, row, line).音符头 = static_cast<std::uint8_t>(degree);
        grid()(column, row - 1, line).符号类别 = static_cast<std::int16_t>(octaveMark);
    }
    static void staffNote(int column, int row, int line)
    {
        grid()(column, row, line).符号类别 = Sym::StaffNote;
    }
    // Sets the tool's state field to 2 and presses its toolbar button. In the scenarios the field
    // reads 1 after a head click and 0 once a curve is finished. It stays at 2 after a refusal, or
    // when the tool is re-armed.
    static void arm(int field, const char* key)
    {
        settings()[field] = 2;
        toolBarModel().setPressed(toolBarModel().find(key)->bar, key, true);
    }
    static void click(int column, int row, int line)
    {
        PlaceSymbolAtCell(column, row, line, 0);
    }
    static std::string text(int column, int row, int line) { return grid()(column, row, line).文本串.str(); }
    static int type(int column, int row, int line) { return grid()(column, row, line).符号类别; }

public:
    std::vector<std::string> messages_;
    std::vector<CurveChord> chords;
    std::vector<std::array<int, 2>> bands;  // the band redraws asked for: column, line (-1: every line)
};

// The lines on which two grids differ (in the columns the clicks reach).
std::vector<int> changedLines(const ScoreGrid& a, const ScoreGrid& b)
{
    std::vector<int> out;
    for (int l = 0; l <= 5; ++l)
        for (int c = C - 2; c <= C + 8 && (out.empty() || out.back() != l); ++c)
            for (int r = ScoreGrid::lowRow; r <= ScoreGrid::highRow; ++r)
                if (!(a(c, r, l) == b(c, r, l))) {
                    out.push_back(l);
                    break;
                }
    return out;
}

// One scenario: the cells before, the armed tool, the clicks and what the
// grid holds afterwards.
struct Scenario {
    // One armed tool and its clicks. `before` may be null for an empty grid; `check` runs after
    // all clicks and before the undo/redo replay.
    const char* what;
    std::function<void()> before;
    int field;
    const char* key;
    std::vector<std::array<int, 3>> clicks;  // column, row, line
    std::function<void(CurveClicksTest&)> check;
};

TEST_F(CurveClicksTest, EachToolWritesItsMarksAndEachClickIsOneUndoStep)
{
    using T = CurveClicksTest;
    // A head written on the first click carries zeros. The shaped values are what the fixture's
    // shape dialog produces once the tail is clicked.
    const std::string slurHead0 = "~圆滑头~0001~U~-0.00~0.00~-0.00~0.00";
    const std::string slurHeadShaped = "~圆滑头~0001~U~+5.95~0.38~+0.33~0.38";
    const std::string slurTailShaped = "~圆滑尾~0001~U~+5.95~0.38~+0.33~0.38";
    const Scenario scenarios[] = {
        // Staff lines: curve tokens.
        {"staff slur head", [] { staffNote(C, 20, Staff); }, S::slurToolState, "a11", {{C, 20, Staff}},
         [&](T& t) {
             EXPECT_EQ(text(C, 20, Staff), slurHead0);
             EXPECT_EQ(type(C, 20, Staff), Sym::StaffNote);
             // After the head click the tool waits at 1 with the head's column remembered, and the
             // shape dialog has not been asked for yet.
             EXPECT_EQ(settings()[S::slurToolState], 1);
             EXPECT_EQ(settings()[S::curveHeadColumn], C);
             EXPECT_TRUE(t.chords.empty());
         }},
        {"staff slur head on an empty cell", nullptr, S::slurToolState, "a11", {{C, 20, Staff}},
         [&](T&) {
             EXPECT_EQ(text(C, 20, Staff), slurHead0);
             EXPECT_EQ(type(C, 20, Staff), Sym::SlurStart);
         }},
        {"staff slur: tail carries the dialog's numbers",
         [] {
             staffNote(C, 20, Staff);
             staffNote(C + 4, 18, Staff);
         },
         S::slurToolState, "a11", {{C, 20, Staff}, {C + 4, 18, Staff}},
         [&](T& t) {
             EXPECT_EQ(text(C, 20, Staff), slurHead0);
             EXPECT_EQ(text(C + 4, 18, Staff), slurTailShaped);
             // Bit 0 of curveFlags is set on both ends when they share a line. The next-system
             // scenario below expects it clear.
             EXPECT_EQ(grid()(C, 20, Staff).curveFlags & 1, 1);
             EXPECT_EQ(grid()(C + 4, 18, Staff).curveFlags & 1, 1);
             ASSERT_EQ(t.chords.size(), 1U);
             // The chord handed to the dialog is in units of 15 layout pixels. The head's x is
             // rounded from ColumnToXFloat; the tail's is ColumnToX divided by 15.
             EXPECT_EQ(t.chords[0].x1, std::lround(ColumnToXFloat(C, Staff) / 15));  // the head on the left
             EXPECT_EQ(t.chords[0].x2, ColumnToX(C + 4, Staff) / 15);
             // meanRow 19 is the mean of the head row 20 and the tail row 18.
             EXPECT_EQ(t.chords[0].meanRow, 19);
             EXPECT_EQ(settings()[S::slurToolState], 0);
             EXPECT_FALSE(toolBarModel().pressed("a11"));
             EXPECT_TRUE(t.messages_.empty());
         }},
        {"staff slur right to left",
         [] {
             staffNote(C, 20, Staff);
             staffNote(C + 4, 18, Staff);
         },
         S::slurToolState, "a11", {{C + 4, 18, Staff}, {C, 20, Staff}},
         [&](T& t) {
             // Clicked right to left, the head ends up on the left note and is rewritten with the
             // dialog's numbers, the same as the tail.
             EXPECT_EQ(text(C, 20, Staff), slurHeadShaped);
             EXPECT_EQ(text(C + 4, 18, Staff), slurTailShaped);
             ASSERT_EQ(t.chords.size(), 1U);
             EXPECT_EQ(t.chords[0].x1, std::lround(ColumnToX(C, Staff) / 15));  // the click on the left
             EXPECT_EQ(t.chords[0].x2, ColumnToXFloat(C + 4, Staff) / 15);
         }},
        {"staff slur on the head's own cell keeps only the tail", [] { staffNote(C, 20, Staff); },
         S::slurToolState, "a11", {{C, 20, Staff}, {C, 20, Staff}},
         [&](T& t) {
             // A second click on the head's own cell turns the head into a zero-valued tail. No
             // dialog is shown and the same-pitch advice is given.
             EXPECT_EQ(text(C, 20, Staff), "~圆滑尾~0001~U~-0.00~0.00~-0.00~0.00");
             EXPECT_TRUE(t.chords.empty());
             EXPECT_EQ(t.messages_, std::vector<std::string>{SameAdvice});
         }},
        {"staff pair in another voice and system is refused; the tie tail stays",
         [] {
             staffNote(C, 20, Staff);
             grid()(C, 20, Staff).文本串 = "~延音尾~0007~U~-0.00~0.00~-0.00~0.00";
             tables().setNotationKind(1, 2);
             staffNote(C + 4, 20, 4);
         },
         S::slurToolState, "a11", {{C, 20, Staff}, {C + 4, 20, 4}},
         [&](T& t) {
             // The pair across voice and system is refused with one message. The cell keeps its
             // tie tail text and note type, and the tool is back at 2, ready for a new head.
             EXPECT_EQ(t.messages_, std::vector<std::string>{"输入错误"});
             EXPECT_EQ(text(C, 20, Staff), "~延音尾~0007~U~-0.00~0.00~-0.00~0.00");
             EXPECT_EQ(type(C, 20, Staff), Sym::StaffNote);
             EXPECT_EQ(settings()[S::slurToolState], 2);
         }},
        {"staff slur into the same voice of the next system: flag bit 0 off",
         [] {
             staffNote(C, 20, Staff);
             staffNote(C + 2, 18, Staff + 3);
         },
         S::slurToolState, "a11", {{C, 20, Staff}, {C + 2, 18, Staff + 3}},
         [&](T&) {
             EXPECT_EQ(text(C + 2, 18, Staff + 3), slurTailShaped);
             EXPECT_EQ(grid()(C, 20, Staff).curveFlags & 1, 0);
             EXPECT_EQ(grid()(C + 2, 18, Staff + 3).curveFlags & 1, 0);
         }},
        {"staff tie takes the dialog's last numbers without showing it",
         [] {
             staffNote(C, 20, Staff);
             staffNote(C + 4, 20, Staff);
             // A tie skips the dialog but writes curveShape's current four fields into its tail,
             // in the order set here: +1.50, 0.25, -0.50, 0.75.
             curveShape().二点比弧 = 1.5F;
             curveShape().二点比长 = 0.25F;
             curveShape().三点比弧 = -0.5F;
             curveShape().三点比长 = 0.75F;
         },
         S::tieToolState, "a39", {{C, 20, Staff}, {C + 4, 20, Staff}},
         [&](T& t) {
             EXPECT_EQ(text(C, 20, Staff), "~延音头~0001~U~-0.00~0.00~-0.00~0.00");
             EXPECT_EQ(text(C + 4, 20, Staff), "~延音尾~0001~U~+1.50~0.25~-0.50~0.75");
             EXPECT_TRUE(t.chords.empty());
             EXPECT_TRUE(t.messages_.empty());
             EXPECT_FALSE(toolBarModel().pressed("a39"));
         }},
        {"staff slur re-armed while slurProcessMany is on",
         [] {
             // With slurProcessMany on, a finished slur leaves the tool armed at 2 and its button
             // pressed for the next slur.
             settings()[S::slurProcessMany] = 1;
             staffNote(C, 20, Staff);
             staffNote(C + 4, 18, Staff);
         },
         S::slurToolState, "a11", {{C, 20, Staff}, {C + 4, 18, Staff}},
         [&](T&) {
             EXPECT_EQ(settings()[S::slurToolState], 2);
             EXPECT_TRUE(toolBarModel().pressed("a11"));
         }},
        {"staff tuplet tail on an empty cell", [] { staffNote(C, 20, Staff); }, S::tupletToolState, "a12",
         {{C, 20, Staff}, {C + 3, 12, Staff}},
         [&](T&) {
             EXPECT_EQ(text(C, 20, Staff), "~连音头~0001~U~-0.00~0.00~-0.00~0.00");
             // A tuplet tail lands on the head's row.
             EXPECT_EQ(type(C + 3, 20, Staff), Sym::SlurEnd);
             EXPECT_EQ(text(C + 3, 20, Staff).substr(0, std::string("~连音尾~0001").size()), "~连音尾~0001");
         }},
        // Numbered lines: texts on notes, types elsewhere.
        {"numbered tuplet on two notes: texts on every note of the column",
         [] {
             // The head column holds notes on rows 23 and 17 and an octave mark on row 22. The
             // tuplet head text goes on all three occupied cells.
             numberedNote(C, 23, 0, 1, Sym::OctaveUp1);
             numberedNote(C, 17, 0, 4);
             numberedNote(C + 4, 23, 0, 2);
         },
         S::tupletToolState, "a12", {{C, 23, 0}, {C + 4, 23, 0}},
         [&](T&) {
             EXPECT_EQ(text(C, 23, 0), "357头");
             EXPECT_EQ(text(C, 17, 0), "357头");
             EXPECT_EQ(text(C, 22, 0), "357头");  // the octave mark is an occupied cell too
             EXPECT_EQ(text(C + 4, 23, 0), "357尾");
             EXPECT_EQ(settings()[S::tupletToolState], 0);
         }},
        {"numbered tuplet on empty cells", nullptr, S::tupletToolState, "a12", {{C, 20, 0}, {C + 4, 14, 0}},
         [&](T&) {
             // On empty numbered cells the tuplet writes cell types. The tail is put on the head's
             // row 20, so the clicked row 14 stays empty.
             EXPECT_EQ(type(C, 20, 0), Sym::TupletStart);
             EXPECT_EQ(type(C + 4, 20, 0), Sym::TupletEnd);  // on the head's row
             EXPECT_EQ(type(C + 4, 14, 0), 0);
         }},
        {"numbered slur: texts on the named notes only",
         [] {
             numberedNote(C, 23, 0, 1);
             numberedNote(C, 17, 0, 4);
             numberedNote(C + 4, 23, 0, 2);
         },
         S::slurToolState, "a11", {{C, 23, 0}, {C + 4, 11, 0}},
         [&](T& t) {
             // A numbered slur tags only the clicked head note; the chord note on row 17 keeps no
             // text. The tail click on row 11 still tags the note on row 23 of its column.
             EXPECT_EQ(text(C, 23, 0), "圆滑头");
             EXPECT_EQ(text(C, 17, 0), "");
             EXPECT_EQ(text(C + 4, 23, 0), "圆滑尾");
             EXPECT_TRUE(t.messages_.empty());
         }},
        {"numbered slur on empty cells", nullptr, S::slurToolState, "a11", {{C, 20, 0}, {C + 4, 20, 0}},
         [&](T&) {
             EXPECT_EQ(type(C, 20, 0), Sym::SlurStart);
             EXPECT_EQ(type(C + 4, 20, 0), Sym::SlurEnd);
         }},
        {"numbered slur reversed",
         [] {
             numberedNote(C, 23, 0, 1);
             numberedNote(C + 4, 23, 0, 2);
         },
         S::slurToolState, "a11", {{C + 4, 23, 0}, {C, 23, 0}},
         [&](T&) {
             // Clicked right to left, the head text still goes on the left note.
             EXPECT_EQ(text(C, 23, 0), "圆滑头");
             EXPECT_EQ(text(C + 4, 23, 0), "圆滑尾");
         }},
        {"numbered slur between equal pitches advises a tie",
         [] {
             numberedNote(C, 23, 0, 4);
             numberedNote(C + 4, 23, 0, 4);
         },
         S::slurToolState, "a11", {{C, 23, 0}, {C + 4, 23, 0}},
         [&](T& t) { EXPECT_EQ(t.messages_, std::vector<std::string>{SameAdvice}); }},
        {"numbered tie: head on row 23 whatever chord row, tail on the head's row",
         [] {
             // A numbered tie clicked on chord row 17 writes its head on both row 17 and row 23.
             // The tail goes on row 17, the head's row.
             numberedNote(C, 23, 0, 1);
             numberedNote(C, 17, 0, 4);
             numberedNote(C + 4, 17, 0, 4);
         },
         S::tieToolState, "a39", {{C, 17, 0}, {C + 4, 17, 0}},
         [&](T& t) {
             EXPECT_EQ(text(C, 23, 0), "延音头");
             EXPECT_EQ(text(C, 17, 0), "延音头");
             EXPECT_EQ(text(C + 4, 17, 0), "延音尾");
             EXPECT_TRUE(t.messages_.empty());
         }},
        {"numbered tie between different pitches is questioned",
         [] {
             // Ties between different degrees draw TieAdvice. With autoSlurType set to 1 in the
             // next case, the same pair draws no message.
             numberedNote(C, 23, 0, 1);
             numberedNote(C + 4, 23, 0, 2);
         },
         S::tieToolState, "a39", {{C, 23, 0}, {C + 4, 23, 0}},
         [&](T& t) { EXPECT_EQ(t.messages_, std::vector<std::string>{TieAdvice}); }},
        {"numbered tie between different pitches is not questioned with autoSlurType on",
         [] {
             settings()[S::autoSlurType] = 1;
             numberedNote(C, 23, 0, 1);
             numberedNote(C + 4, 23, 0, 2);
         },
         S::tieToolState, "a39", {{C, 23, 0}, {C + 4, 23, 0}},
         [&](T& t) { EXPECT_TRUE(t.messages_.empty()); }},
        {"numbered tie on empty cells writes types", nullptr, S::tieToolState, "a39", {{C, 23, 0}, {C + 4, 23, 0}},
         [&](T&) {
             EXPECT_EQ(type(C, 23, 0), Sym::TieStart);
             EXPECT_EQ(type(C + 4, 23, 0), Sym::TieEnd);
         }},
        {"numbered tie off the chord rows writes nothing", nullptr, S::tieToolState, "a39", {{C, 20, 0}},
         [&](T&) {
             EXPECT_EQ(type(C, 23, 0), 0);
             EXPECT_EQ(settings()[S::tieToolState], 2);
         }},
        // Volta and hairpin.
        {"volta labelled on row 16 of every line of the system",
         [] { jumpLabelState().label = "1."; }, S::voltaToolState, "a74", {{C, 23, 1}, {C + 6, 20, 1}},
         [&](T&) {
             for (int l = 0; l < 3; ++l) {
                 EXPECT_EQ(type(C, 16, l), Sym::VoltaStart) << l;
                 EXPECT_EQ(text(C, 16, l), "1.") << l;
                 EXPECT_EQ(type(C + 6, 16, l), Sym::VoltaEnd) << l;
                 EXPECT_EQ(type(C + 6, 20, l), 0) << l;
             }
             EXPECT_EQ(settings()[S::voltaToolState], 0);
             EXPECT_FALSE(toolBarModel().pressed("a74"));
         }},
        {"triplet under a volta: the volta keeps its label, a free text its text, the chord takes the tag",
         [] {
             // Row 16 of every line already holds a labelled volta, and a free text sits on row 10
             // at the tail column. The tuplet must tag only the notes.
             for (int l = 0; l < 3; ++l) {
                 grid()(C, 16, l).符号类别 = Sym::VoltaStart;
                 grid()(C, 16, l).文本串 = "1.";
                 grid()(C + 4, 16, l).符号类别 = Sym::VoltaEnd;
                 grid()(C + 4, 16, l).文本串 = "1.";
             }
             numberedNote(C, 23, 0, 1);
             numberedNote(C, 11, 0, 3);
             numberedNote(C + 2, 23, 0, 2);
             numberedNote(C + 4, 23, 0, 3);
             grid()(C + 4, 10, 0).符号类别 = Sym::Text;
             grid()(C + 4, 10, 0).文本串 = "rit.";
         },
         S::tupletToolState, "a12", {{C, 23, 0}, {C + 4, 23, 0}},
         [&](T&) {
             EXPECT_EQ(text(C, 23, 0), "357头");
             EXPECT_EQ(text(C, 11, 0), "357头");
             EXPECT_EQ(text(C + 4, 23, 0), "357尾");
             for (int column : {C, C + 4}) {
                 EXPECT_EQ(text(column, 16, 0), "1.") << column;
                 EXPECT_EQ(type(column, 16, 0), column == C ? Sym::VoltaStart : Sym::VoltaEnd) << column;
             }
             EXPECT_EQ(text(C + 4, 10, 0), "rit.");
         }},
        {"volta over a triplet: the notes keep the triplet's tags",
         [] {
             jumpLabelState().label = "1.";
             numberedNote(C, 23, 0, 1);
             grid()(C, 23, 0).文本串 = "357头";
             numberedNote(C + 4, 23, 0, 3);
             grid()(C + 4, 23, 0).文本串 = "357尾";
         },
         S::voltaToolState, "a74", {{C, 23, 0}, {C + 4, 23, 0}},
         [&](T&) {
             EXPECT_EQ(text(C, 23, 0), "357头");
             EXPECT_EQ(text(C + 4, 23, 0), "357尾");
             EXPECT_EQ(text(C, 16, 0), "1.");
             EXPECT_EQ(text(C + 4, 16, 0), "1.");
         }},
        {"hairpin left to right: 36 to 37", nullptr, S::hairpinToolState, "a73", {{C, 20, 0}, {C + 4, 20, 0}},
         [&](T&) {
             // Left to right writes the Hairpin1 pair; right to left, in the next case, writes the
             // Hairpin2 pair.
             EXPECT_EQ(type(C, 20, 0), Sym::Hairpin1Start);
             EXPECT_EQ(type(C + 4, 20, 0), Sym::Hairpin1End);
         }},
        {"hairpin right to left: 38 to 39", nullptr, S::hairpinToolState, "a73", {{C + 4, 20, 0}, {C, 20, 0}},
         [&](T&) {
             EXPECT_EQ(type(C + 4, 20, 0), Sym::Hairpin2End);
             EXPECT_EQ(type(C, 20, 0), Sym::Hairpin2Start);
         }},
        {"hairpin ended on a later line: the head's line, three rows above", nullptr, S::hairpinToolState, "a73",
         {{C, 20, 0}, {C + 4, 30, 3}},
         [&](T&) { EXPECT_EQ(type(C + 4, 17, 0), Sym::Hairpin1End); }},
        {"hairpin end row stays on the grid's element rows", nullptr, S::hairpinToolState, "a73",
         {{C, -2, 0}, {C + 4, 30, 3}},
         [&](T&) {
             EXPECT_EQ(type(C + 4, -3, 0), Sym::Hairpin1End);
             EXPECT_EQ(type(C + 4, -4, 0), 0);
         }},
    };
    // states[0] is the grid before any click and states[i] the grid after click i. Undo must walk
    // back through them and redo forward again.
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.what);
        SetUp();
        if (sc.before)
            sc.before();
        arm(sc.field, sc.key);
        std::vector<ScoreGrid> states{grid()};
        for (auto [c, r, l] : sc.clicks) {
            bands.clear();
            click(c, r, l);
            states.push_back(grid());
            // A band redraw kept to one line's area only after a click that changed that line alone.
            for (const auto& [column, line] : bands) {
                if (line >= 0) {
                    for (int changed : changedLines(states[states.size() - 2], states.back()))
                        EXPECT_EQ(changed, line) << "band of column " << column << " kept to line " << line;
                }
            }
        }
        sc.check(*this);
        // Undos run in reverse click order, each expected to restore the grid before its click.
        // This shows each click is exactly one undo step.
        for (std::size_t i = sc.clicks.size(); i > 0; --i) {
            undo();
            expectSameCells(states[i - 1], "undo");
        }
        for (std::size_t i = 1; i <= sc.clicks.size(); ++i) {
            redo();
            expectSameCells(states[i], "redo");
        }
    }
}

// A note holds one curve mark on a numbered line (one token of each kind and
// role on a staff line): a click that would write over another curve's mark
// is refused with a message naming it, and changes nothing, not even the
// undo ring. Columns C + 2 and C + 4 hold the two 4s of 1 2 3 4 4 6 7 1.
TEST_F(CurveClicksTest, ACurveClickNeverWritesOverAnotherCurvesMark)
{
    using T = CurveClicksTest;
    struct Tool {
        int field;
        const char* key;
    };
    const Tool tuplet{S::tupletToolState, "a12"}, slur{S::slurToolState, "a11"}, tie{S::tieToolState, "a39"};
    // A whole curve entered with its tool, as the user would.
    auto curve = [](Tool tool, std::array<int, 3> head, std::array<int, 3> tail) {
        arm(tool.field, tool.key);
        click(head[0], head[1], head[2]);
        click(tail[0], tail[1], tail[2]);
        ASSERT_EQ(settings()[tool.field], 0);
    };
    auto melody = [] {
        const int degrees[] = {3, 4, 4, 6, 7};
        for (int i = 0; i < 5; ++i)
            numberedNote(C + 2 * i, 23, 0, degrees[i]);
    };
    auto staffNotes = [] {
        for (int i = 0; i < 5; ++i)
            staffNote(C + 2 * i, 20, Staff);
    };
    // In the cases below, a refused first click ends its message with `erase`, and a refused
    // second click of a pair ends with `otherEnd`.
    const std::string erase = "。如要改换，请先用“删除连线”擦去原来的记号。";
    const std::string otherEnd = "。请另选一个音符作这条连线的另一端，或先用“删除连线”擦去原来的记号。";
    struct Case {
        const char* what;
        std::function<void()> before;  // the notes and the curves already there
        Tool tool;
        std::vector<std::array<int, 3>> clicks;  // the last one is the one checked
        std::string refusal;                     // "" when the last click writes
        std::function<void(T&)> check;           // after all the clicks
    };
    const Case cases[] = {
        {"tie, then a triplet from its end",
         [&] {
             melody();
             curve(tie, {C + 2, 23, 0}, {C + 4, 23, 0});
         },
         tuplet, {{C + 4, 23, 0}}, "该音符已带有延音线的结尾，不能再写上连音的开头" + erase,
         [](T&) {
             EXPECT_EQ(text(C + 4, 23, 0), "延音尾");
             // A refused head click leaves the tuplet tool armed at 2.
             EXPECT_EQ(settings()[S::tupletToolState], 2);
         }},
        {"triplet, then a tie ending on its head",
         [&] {
             melody();
             curve(tuplet, {C + 4, 23, 0}, {C + 8, 23, 0});
         },
         tie, {{C + 2, 23, 0}, {C + 4, 23, 0}}, "该音符已带有连音的开头，不能再写上延音线的结尾" + otherEnd,
         [](T&) {
             // A refused tail keeps the tie's head where it was. The tool stays at 1 with its
             // button pressed, so the user can click another note as the end.
             EXPECT_EQ(text(C + 4, 23, 0), "357头");
             // The tie's head stays, waiting for an end on another note.
             EXPECT_EQ(text(C + 2, 23, 0), "延音头");
             EXPECT_EQ(settings()[S::tieToolState], 1);
             EXPECT_TRUE(toolBarModel().pressed("a39"));
         }},
        {"tie, then a triplet from its head",
         [&] {
             melody();
             curve(tie, {C + 2, 23, 0}, {C + 4, 23, 0});
         },
         tuplet, {{C + 2, 23, 0}}, "该音符已带有延音线的开头，不能再写上连音的开头" + erase, nullptr},
        {"triplet, then a tie from its head",
         [&] {
             melody();
             curve(tuplet, {C + 2, 23, 0}, {C + 6, 23, 0});
         },
         tie, {{C + 2, 23, 0}}, "该音符已带有连音的开头，不能再写上延音线的开头" + erase, nullptr},
        {"triplet, then a tie starting on its end",
         [&] {
             melody();
             curve(tuplet, {C, 23, 0}, {C + 2, 23, 0});
         },
         tie, {{C + 2, 23, 0}}, "该音符已带有连音的结尾，不能再写上延音线的开头" + erase, nullptr},
        {"tie, then a slur from its end",
         [&] {
             melody();
             curve(tie, {C + 2, 23, 0}, {C + 4, 23, 0});
         },
         slur, {{C + 4, 23, 0}}, "该音符已带有延音线的结尾，不能再写上圆滑线的开头" + erase, nullptr},
        {"the same tie again: its head is taken",
         [&] {
             melody();
             curve(tie, {C + 2, 23, 0}, {C + 4, 23, 0});
         },
         tie, {{C + 2, 23, 0}}, "该音符已带有延音线的开头，不能再写上延音线的开头" + erase, nullptr},
        {"a triplet clicked right to left: its head would go on a tie's head, the head's note is untouched",
         [&] {
             melody();
             curve(tie, {C + 2, 23, 0}, {C + 4, 23, 0});
         },
         tuplet, {{C + 8, 23, 0}, {C + 2, 23, 0}}, "该音符已带有延音线的开头，不能再写上连音的开头" + otherEnd,
         [](T&) {
             // The right-to-left head stays on C+8. Only the tail click is refused, and the tie
             // head on C+2 is untouched.
             EXPECT_EQ(text(C + 8, 23, 0), "357头");
             EXPECT_EQ(text(C + 2, 23, 0), "延音头");
         }},
        {"a tie on a chord whose other note carries a slur's head",
         [&] {
             melody();
             // A second chord note on row 17 carries the slur's head. A numbered tie on this chord
             // would write its head on both chord rows, so it is refused even though row 23 holds
             // no mark.
             numberedNote(C + 2, 17, 0, 6);
             curve(slur, {C + 2, 17, 0}, {C + 6, 17, 0});
         },
         tie, {{C + 2, 23, 0}}, "该音符已带有圆滑线的开头，不能再写上延音线的开头" + erase,
         [](T&) { EXPECT_EQ(text(C + 2, 23, 0), ""); }},
        {"a tie on an empty cell holding a triplet's head mark",
         [&] {
             melody();
             // A triplet head clicked on the empty column C+1 becomes a TupletStart cell. A tie
             // head there is refused and the cell type stays.
             curve(tuplet, {C + 1, 23, 0}, {C + 5, 23, 0});
         },
         tie, {{C + 1, 23, 0}}, "此处已有连音的开头，不能再写上延音线的开头" + erase,
         [](T&) { EXPECT_EQ(type(C + 1, 23, 0), Sym::TupletStart); }},
        {"a tie clicked on a chord row whose cell holds a slur's end mark",
         [&] {
             melody();
             curve(slur, {C, 17, 0}, {C + 2, 17, 0});
         },
         tie, {{C + 2, 17, 0}}, "此处已有圆滑线的结尾，不能再写上延音线的开头" + erase,
         [](T&) { EXPECT_EQ(type(C + 2, 17, 0), Sym::SlurEnd); }},
        {"tie and triplet side by side", [&] { melody(); }, tie, {{C + 2, 23, 0}, {C + 4, 23, 0}}, "",
         [&](T& t) {
             // The check itself enters a triplet right after the tie, which must be accepted with
             // no message.
             curve(tuplet, {C + 6, 23, 0}, {C + 8, 23, 0});
             EXPECT_EQ(text(C + 2, 23, 0), "延音头");
             EXPECT_EQ(text(C + 4, 23, 0), "延音尾");
             EXPECT_EQ(text(C + 6, 23, 0), "357头");
             EXPECT_EQ(text(C + 8, 23, 0), "357尾");
             EXPECT_TRUE(t.messages_.empty());
         }},
        // A tie from a tie's end, or onto a tie's head, makes one chain.
        {"a tie from a tie's end chains on: the end between goes",
         [&] {
             // Column C+6 is made a second 4 so the chain extends over equal degrees. The middle
             // note's end text is removed when the second tie joins on.
             melody();
             numberedNote(C + 6, 23, 0, 4);
             curve(tie, {C + 2, 23, 0}, {C + 4, 23, 0});
         },
         tie, {{C + 4, 23, 0}, {C + 6, 23, 0}}, "",
         [](T&) {
             EXPECT_EQ(text(C + 2, 23, 0), "延音头");
             EXPECT_EQ(text(C + 4, 23, 0), "");
             EXPECT_EQ(text(C + 6, 23, 0), "延音尾");
             // The tail click is one undo step and the head click, which
             // wrote nothing, none: the next undo takes the first tie's end.
             undo();
             EXPECT_EQ(text(C + 4, 23, 0), "延音尾");
             EXPECT_EQ(text(C + 6, 23, 0), "");
             undo();
             EXPECT_EQ(text(C + 4, 23, 0), "");
         }},
        {"a tie onto a tie's head chains on: the head between goes",
         [&] {
             melody();
             numberedNote(C + 6, 23, 0, 4);
             curve(tie, {C + 4, 23, 0}, {C + 6, 23, 0});
         },
         tie, {{C + 2, 23, 0}, {C + 4, 23, 0}}, "",
         [](T&) {
             // Chaining onto a head works the same way: the head between the two ties is removed,
             // leaving one head and one tail.
             EXPECT_EQ(text(C + 2, 23, 0), "延音头");
             EXPECT_EQ(text(C + 4, 23, 0), "");
             EXPECT_EQ(text(C + 6, 23, 0), "延音尾");
         }},
        {"a tie from a tie's end clicked right to left is refused at the end it would double",
         [&] {
             melody();
             curve(tie, {C + 2, 23, 0}, {C + 4, 23, 0});
         },
         tie, {{C + 4, 23, 0}, {C, 23, 0}}, "该音符已带有延音线的结尾，不能再写上延音线的结尾" + otherEnd,
         [](T&) { EXPECT_EQ(text(C, 23, 0), ""); }},
        {"a triplet clicked right to left turns its own head into the tail", [&] { melody(); }, tuplet,
         {{C + 6, 23, 0}, {C + 2, 23, 0}}, "",
         [](T&) {
             EXPECT_EQ(text(C + 2, 23, 0), "357头");
             EXPECT_EQ(text(C + 6, 23, 0), "357尾");
         }},
        // Staff lines: tokens of different kinds share a note.
        {"staff: a tie's end and a triplet's head on one note",
         [&] {
             staffNotes();
             curve(tie, {C + 2, 20, Staff}, {C + 4, 20, Staff});
         },
         tuplet, {{C + 4, 20, Staff}, {C + 8, 20, Staff}}, "",
         [](T&) {
             // On a staff line one note's text holds several tokens. It must start with the tie's
             // end and also contain the triplet's head.
             EXPECT_EQ(text(C + 4, 20, Staff).substr(0, std::string("~延音尾~0001").size()), "~延音尾~0001");
             EXPECT_NE(text(C + 4, 20, Staff).find("~连音头~0002"), std::string::npos);
         }},
        {"staff: a second tie from a tie's head",
         [&] {
             staffNotes();
             curve(tie, {C + 2, 20, Staff}, {C + 4, 20, Staff});
         },
         tie, {{C + 2, 20, Staff}}, "该音符已带有延音线的开头，不能再写上延音线的开头" + erase, nullptr},
        {"staff: a tie right to left whose head's note already ends a tie",
         [&] {
             staffNotes();
             curve(tie, {C + 2, 20, Staff}, {C + 4, 20, Staff});
         },
         tie, {{C + 4, 20, Staff}, {C, 20, Staff}}, "该音符已带有延音线的结尾，不能再写上延音线的结尾" + otherEnd,
         nullptr},
        {"staff: a slur head on a cell holding a tuplet's end, which the placement would clear",
         [&] {
             // The tuplet's tail on the empty column C+5 is a SlurEnd cell, as the staff tuplet
             // scenario above shows. A slur head there is refused and the cell type stays.
             staffNotes();
             curve(tuplet, {C, 20, Staff}, {C + 5, 20, Staff});
         },
         slur, {{C + 5, 20, Staff}}, "此处已有连音的结尾，不能再写上圆滑线的开头" + erase,
         [](T&) { EXPECT_EQ(type(C + 5, 20, Staff), Sym::SlurEnd); }},
    };
    // Every click but the last must draw no message. For a refusal, the last click must leave the
    // grid, both ring positions and all three tool states exactly as they were.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        k.before();
        messages_.clear();
        arm(k.tool.field, k.tool.key);
        for (std::size_t i = 0; i + 1 < k.clicks.size(); ++i)
            click(k.clicks[i][0], k.clicks[i][1], k.clicks[i][2]);
        ASSERT_TRUE(messages_.empty());
        // The grid and settings are snapshotted just before the checked click, so a refusal can be
        // compared against them.
        const ScoreGrid beforeLast = grid();
        const SettingsArray settingsBefore = settings();
        const auto [c, r, l] = k.clicks.back();
        click(c, r, l);
        if (k.refusal.empty()) {
            EXPECT_TRUE(messages_.empty());
        } else {
            EXPECT_EQ(messages_, std::vector<std::string>{k.refusal});
            expectSameCells(beforeLast, "refused");
            for (int f : {S::undoPos, S::undoStart, S::redoPos, S::redoStart, S::tupletToolState, S::slurToolState,
                          S::tieToolState})
                EXPECT_EQ(settings()[f], settingsBefore[f]) << "settings field " << f;
        }
        if (k.check)
            k.check(*this);
    }
}

TEST_F(CurveClicksTest, TheCurveEraserTakesMarksAwayInItsOwnUndoStep)
{
    struct Case {
        const char* what;
        int row;
        bool erases;
        std::function<void()> before;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"chord row: the note's texts go", 23, true,
         [] {
             numberedNote(C, 23, 0, 1);
             grid()(C, 23, 0).文本串 = "圆滑头";
         },
         [] {
             EXPECT_EQ(text(C, 23, 0), "");
             EXPECT_EQ(type(C, 23, 0), Sym::JianpuNote);
         }},
        {"two rows below a note: the mark between goes, a marked note becomes plain", 25, true,
         [] {
             // The cell starts with 符号类别 2 and a SlurEnd mark below it. After clicking two rows
             // under it, the mark is gone and the cell reads JianpuNote.
             grid()(C, 23, 0).符号类别 = 2;
             grid()(C, 24, 0).符号类别 = Sym::SlurEnd;
         },
         [] {
             EXPECT_EQ(type(C, 24, 0), 0);
             EXPECT_EQ(type(C, 23, 0), Sym::JianpuNote);
         }},
        {"two rows above a note: the mark between goes", 21, true,
         [] {
             numberedNote(C, 23, 0, 1);
             grid()(C, 22, 0).符号类别 = Sym::TupletStart;
         },
         [] {
             EXPECT_EQ(type(C, 22, 0), 0);
             EXPECT_EQ(type(C, 23, 0), Sym::JianpuNote);
         }},
        {"any other row: nothing", 20, false, [] { grid()(C, 20, 0).符号类别 = Sym::SlurEnd; },
         [] { EXPECT_EQ(type(C, 20, 0), Sym::SlurEnd); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SetUp();
        k.before();
        // An edit before the erase: undoing the erase must not undo it.
        toolState().CurrentSymbol = 374;
        click(C + 5, 20, 0);
        const ScoreGrid afterEdit = grid();
        toolState().CurrentSymbol = 54;
        click(C, k.row, 0);
        k.check();
        // A click on a row with nothing to erase must leave every cell as it was after the first
        // edit.
        if (!k.erases) {
            expectSameCells(afterEdit, "nothing erased");
            continue;
        }
        // One undo must bring back the grid as it was after the first edit. This shows the erase
        // was its own step and the earlier edit survives.
        undo();
        expectSameCells(afterEdit, "erase undone");
    }
}

}  // namespace
}  // namespace sonorel
