// Computer-keyboard entry on the real window (offscreen): keys sent to the
// window go through its key preview, the dispatcher and the placement; the
// "V" cursor, the cursor bar, the line text boxes and the pop-up menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "app/drawing_links.h"
#include "app/keyboard_entry_links.h"
#include "app/main_window.h"
#include "app/measure_links.h"
#include "app/view_commands.h"
#include "edit/place_symbol.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "commands/popup_menu.h"
#include "edit/bar_line_setup.h"
#include "edit/line_maps.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/live_entry_state.h"
#include "model/new_score.h"
#include "model/option_defaults.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "render/image_canvas.h"
#include "render/redraw_pass.h"
#include "support/bar_times.h"

namespace sonorel {
namespace {

class KeyboardEntryTest : public test::DrawnWindowTest {
protected:
    static void run(const char* key) { RunToolbarKey(key, toolBarModel().find(key)->bar); }
    void type(Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(to, key, m);
    }
    static int degreeAt(int column, int line = 0) { return grid()(column, 23, line).音符头; }
    static bool noteAt(int column, int line = 0) { return grid()(column, 23, line).符号类别 == Sym::JianpuNote; }

};

TEST_F(KeyboardEntryTest, TypedKeysEnterNotesAtTheMovingCursor)
{
    const int c = grid().firstNoteColumn() + 1;
    settings()[S::durationSelector] = 0;
    run("a20");
    ASSERT_EQ(liveEntryState().LiveInputOn, 1);
    EXPECT_TRUE(toolBarModel().bar(CursorBar)->visible);
    auto* label = window->findChild<QLabel*>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "V");

    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_A, 1}, {Qt::Key_S, 2}, {Qt::Key_D, 4}};
    int at = c;
    for (auto [key, degree] : keys) {
        type(key);
        at += 4;
        EXPECT_EQ(toolState().CurrentDegree, degree);
        EXPECT_EQ(degreeAt(at - 4), degree);
        EXPECT_EQ(liveEntryState().LiveCursor[0], at);
    }
    EXPECT_FALSE(noteOns().empty());

    // W: one octave up for the next note only.
    type(Qt::Key_W);
    EXPECT_TRUE(toolBarModel().pressed("a7"));
    type(Qt::Key_A);
    EXPECT_FALSE(toolBarModel().pressed("a7"));
    EXPECT_EQ(grid()(at, 22, 0).符号类别, Sym::OctaveUp1);
    type(Qt::Key_A);
    EXPECT_EQ(degreeAt(at + 4), 1);
    EXPECT_EQ(grid()(at + 4, 22, 0).符号类别, 0);

    // A bar line in the cursor's column is stepped over.
    grid()(at + 8, Row::Structure, 0).符号类别 = Sym::BarLine;
    type(Qt::Key_1);
    EXPECT_FALSE(noteAt(at + 8));
    EXPECT_EQ(degreeAt(at + 9), 1);

    // Keypad * four times: three, two, one octaves up, then the middle.
    const char* expected[] = {"a55", "a8", "a7", nullptr};
    for (const char* key : expected) {
        type(Qt::Key_Asterisk, Qt::KeypadModifier);
        for (const char* k : {"a55", "a8", "a7", "a9", "a10", "a56"})
            EXPECT_EQ(toolBarModel().pressed(0, k), key && std::string(key) == k) << k;
    }

    // Restart, then 1: the note at the start of the line.
    grid()(c, 23, 0).音符头 = 0;
    toolbarHooks().cursorControl("大回头");
    EXPECT_EQ(liveEntryState().LiveCursor[0], c);
    type(Qt::Key_1);
    EXPECT_EQ(degreeAt(c), 1);

    // The button again ends it.
    run("a20");
    EXPECT_EQ(liveEntryState().LiveInputOn, 0);
    EXPECT_FALSE(label->isVisible());
    EXPECT_FALSE(toolBarModel().bar(CursorBar)->visible);
}

TEST_F(KeyboardEntryTest, TheCursorWrapsToTheSameVoiceOfTheNextSystem)
{
    settings()[S::voicesPerSystem] = 3;
    BuildLineMaps();
    RedrawScore(0);
    run("a20");
    LiveEntryState& e = liveEntryState();
    e.LiveLine = tables().lineMap2[2];
    e.LiveCursor[0] = grid().lastColumn() - 1;  // the last note column
    type(Qt::Key_Right);
    EXPECT_EQ(e.LiveCursor[0], grid().firstNoteColumn() + 1);
    EXPECT_EQ(tables().lineMap[e.LiveLine], 5);
    run("a20");
}

// Fifteen voices without drums: voice 16, which the score does not use,
// shares voice 15's channel, and the typed note of voice 15 sounds with
// voice 15's program there.
TEST_F(KeyboardEntryTest, ATypedNoteSoundsWithItsOwnVoicesProgram)
{
    LinkDrawingServices();  // the program's channel map, as start-up links it
    settings()[S::voicesPerSystem] = 15;
    for (int v = 0; v < 16; ++v)
        settings().voiceProgram(v) = static_cast<float>(40 + v);
    BuildLineMaps();
    CalcLineExtents();
    RedrawScore(0);
    run("a20");
    liveEntryState().LiveLine = static_cast<int>(tables().lineMap2[14]);
    out->clear();
    type(Qt::Key_1);
    run("a20");
    ASSERT_TRUE(noteAt(grid().firstNoteColumn() + 1, 14));

    int program = -1;
    bool sounded = false;
    for (std::uint32_t m : out->packed()) {
        if ((m & 0xFF) == 0xCF)
            program = static_cast<int>((m >> 8) & 0x7F);
        if ((m & 0xFF) == 0x9F && ((m >> 16) & 0x7F) != 0) {
            sounded = true;
            break;
        }
    }
    ASSERT_TRUE(sounded) << "voice 15 sounds on channel 15";
    EXPECT_EQ(program, 54) << "voice 15's program, not voice 16's";
}

// A numbered note of the grid, where it stands.
struct EnteredNote {
    int degree, line, column;
};

// The notes of one voice, line after line and left to right, over the
// columns the score draws and places notes in (FirstNoteColumn ..
// LastColumn - 1).
std::vector<EnteredNote> notesOfVoice(int voice)
{
    const ScoreGrid& g = grid();
    const int voices = settings().voices();
    std::vector<EnteredNote> notes;
    for (int line = voice; line <= settings().whole(S::lastLineIndex); line += voices)
        for (int column = g.firstNoteColumn(); column <= g.lastColumn() - 1; ++column)
            if (const ScoreCell& c = g.get(column, Row::Main, line); c.符号类别 == Sym::JianpuNote)
                notes.push_back({c.音符头, line, column});
    return notes;
}

std::vector<int> degreesOf(const std::vector<EnteredNote>& notes)
{
    std::vector<int> degrees;
    for (const EnteredNote& n : notes)
        degrees.push_back(n.degree);
    return degrees;
}

struct TypedLinesCase {
    int voices, voice;
};

class TypedLinesTest : public KeyboardEntryTest, public ::testing::WithParamInterface<TypedLinesCase> {};

// A new score with its automatic bar lines, 1234567 typed four times: the
// notes run over three lines of the voice, each in a cell of its own and in
// the order typed, in the score and in its saved file; after the first note
// of a new line the cursor stands one beat after it.
TEST_P(TypedLinesTest, NoNoteIsLostAtALineBreak)
{
    const TypedLinesCase c = GetParam();
    settings()[S::voicesPerSystem] = static_cast<float>(c.voices);
    BuildLineMaps();
    AddBarLines();
    CalcLineExtents();
    RedrawScore(0);
    run("a20");
    ASSERT_EQ(settings().whole(S::durationSelector), 0) << "a new score enters one-beat notes";
    LiveEntryState& e = liveEntryState();
    e.LiveLine = static_cast<int>(tables().lineMap2[c.voice]);

    static constexpr int degrees[] = {1, 2, 4, 8, 16, 32, 64};
    std::vector<int> typed;
    std::vector<std::pair<int, int>> cursorAfter;  // (display position, column) after each key
    for (int round = 0; round < 4; ++round)
        for (int d = 0; d < 7; ++d) {
            type(static_cast<Qt::Key>(Qt::Key_1 + d));
            typed.push_back(degrees[d]);
            cursorAfter.emplace_back(e.LiveLine, e.LiveCursor[0]);
        }
    run("a20");

    const std::vector<EnteredNote> notes = notesOfVoice(c.voice);
    EXPECT_EQ(degreesOf(notes), typed);
    ASSERT_EQ(notes.size(), typed.size());
    int breaks = 0;
    for (std::size_t i = 1; i < notes.size(); ++i) {
        if (notes[i].line == notes[i - 1].line)
            continue;
        ++breaks;
        SCOPED_TRACE("note " + std::to_string(i) + ", the first of line " + std::to_string(notes[i].line));
        EXPECT_EQ(notes[i].line, notes[i - 1].line + c.voices);
        EXPECT_EQ(notes[i].column, grid().firstNoteColumn() + 1);
        const int position = static_cast<int>(tables().lineMap2[notes[i].line]);
        EXPECT_EQ(cursorAfter[i], std::make_pair(position, notes[i].column + 4));
    }
    EXPECT_EQ(breaks, 2);

    const std::string saved = WriteScoreBytes();
    ResetScoreDefaults();
    ASSERT_TRUE(ReadScoreBytes(saved));
    EXPECT_EQ(degreesOf(notesOfVoice(c.voice)), typed) << "read back from the saved file";
}

INSTANTIATE_TEST_SUITE_P(Voices, TypedLinesTest,
                         ::testing::Values(TypedLinesCase{1, 0}, TypedLinesCase{2, 0}, TypedLinesCase{2, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.voices) + "Voices" + "Voice" +
                                    std::to_string(info.param.voice);
                         });

struct PastTheEndCase {
    const char* name;
    int voices, voice;
    bool downFirst;  // Down pressed past the last line before the typing
};

class PastTheEndTest : public KeyboardEntryTest, public ::testing::WithParamInterface<PastTheEndCase> {};

// A new score of 16 lines with its bar lines, twelve quarters typed on each
// line of a voice up to one past the last line (or, with Down pressed past
// the last line first, on three lines there): the score grows by 16 lines with
// the bar lines of the current spacing, the line count shown is the
// score's, and every note typed is in the saved file, in its place.
TEST_P(PastTheEndTest, NotesTypedPastTheLastLineAreKept)
{
    const PastTheEndCase c = GetParam();
    // The status panels and the bar lines of a scroll to the end, as
    // start-up links them.
    LinkDrawingServices();
    LinkMeasureServices();
    LinkDrawingToWindow(window.get());
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = static_cast<float>(c.voices);
    BuildLineMaps();
    AddBarLines();
    CalcLineExtents();
    RedrawScore(0);
    ASSERT_EQ(s.whole(S::lastLineIndex), 15);
    run("a20");
    LiveEntryState& e = liveEntryState();
    e.LiveLine = static_cast<int>(tables().lineMap2[c.voice]);
    // The voice's lines in the score, and one more.
    int lines = (15 - c.voice) / c.voices + 2;
    int firstLine = c.voice;
    if (c.downFirst) {
        for (int k = 0; k < 16; ++k)
            type(Qt::Key_Down);
        EXPECT_EQ(s.whole(S::lastLineIndex), 31) << "Down past the last line grows the score";
        EXPECT_EQ(window->statusPanel(6)->text().toStdString(), "共32行");
        e.LiveLine = static_cast<int>(tables().lineMap2[16 + c.voice]);
        firstLine = 16 + c.voice;
        lines = 3;
    }
    std::vector<int> typed;
    static constexpr Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6,
                                       Qt::Key_7, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5};
    for (int line = 0; line < lines; ++line)
        for (Qt::Key key : keys) {
            type(key);
            typed.push_back(1 << (key - Qt::Key_1));
        }
    run("a20");

    EXPECT_EQ(s.whole(S::lastLineIndex), 31);
    EXPECT_EQ(viewState().scroll.maximum, 32);
    EXPECT_EQ(window->statusPanel(6)->text().toStdString(), "共32行");
    std::vector<EnteredNote> notes = notesOfVoice(c.voice);
    EXPECT_EQ(degreesOf(notes), typed);
    ASSERT_EQ(notes.size(), typed.size());
    EXPECT_EQ(notes.front().line, firstLine);
    EXPECT_EQ(notes.back().line, firstLine + (lines - 1) * c.voices);
    const std::vector<double> bars(static_cast<std::size_t>(3 * lines), 4.0);
    EXPECT_EQ(test::BarBeatsOfVoice(c.voice), bars) << "three bars of 4/4 on every line, the new ones too";

    const std::string saved = WriteScoreBytes();
    ResetScoreDefaults();
    ASSERT_TRUE(ReadScoreBytes(saved));
    EXPECT_EQ(s.whole(S::lastLineIndex), 31);
    EXPECT_EQ(degreesOf(notesOfVoice(c.voice)), typed) << "read back from the saved file";
    EXPECT_EQ(test::BarBeatsOfVoice(c.voice), bars) << "read back from the saved file";
}

INSTANTIATE_TEST_SUITE_P(Lines, PastTheEndTest,
                         ::testing::Values(PastTheEndCase{"OneVoice", 1, 0, false},
                                           PastTheEndCase{"TwoVoicesSecond", 2, 1, false},
                                           PastTheEndCase{"ThreeVoicesFirst", 3, 0, false},
                                           // Line 16 completes the last system of lines 15..17.
                                           PastTheEndCase{"ThreeVoicesSecond", 3, 1, false},
                                           PastTheEndCase{"DownThenOneVoice", 1, 0, true},
                                           PastTheEndCase{"DownThenTwoVoicesSecond", 2, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A melody typed into a new score of one metre: each bar is written as its
// notes' values, q a quarter (no duration key), e an eighth (X), h a half
// (V), d three beats (B); "|" ends a bar.
struct TypedMelodyCase {
    const char* name;
    int beats, unit;
    const char* bars;
    int picked = -2;  // a spacing the user picked (its barsPerLine), -2 for none
    std::vector<double> expected = {};  // the bars' beats when not all hold the metre
};

// The quarter beats of the values of a melody written as in TypedMelodyCase.
double melodyBeats(const char* bars)
{
    double beats = 0;
    for (const char* v = bars; *v; ++v)
        beats += *v == 'e' ? 0.5 : *v == 'h' ? 2 : *v == 'd' ? 3 : *v == 'q' ? 1 : 0;
    return beats;
}

void PrintTo(const TypedMelodyCase& c, std::ostream* out)
{
    *out << c.name;
}

class TypedMelodyTest : public KeyboardEntryTest, public ::testing::WithParamInterface<TypedMelodyCase> {};

// Typed by the computer keyboard, every bar of every line holds exactly one
// bar of the metre: the ready-made bar lines suit the metre, and the cursor
// goes on after a bar line as soon as its bar is full. A spacing the user
// picked stays, and its bars that are too small stay short.
TEST_P(TypedMelodyTest, EachBarHoldsItsMetre)
{
    const TypedMelodyCase c = GetParam();
    SettingsArray& s = settings();
    s[S::beatsPerBar] = static_cast<float>(c.beats);
    s[S::beatUnit] = static_cast<float>(c.unit);
    if (c.picked != -2) {
        s[S::barsPerLine] = static_cast<float>(c.picked);
        programOptions().barSpacingPicked = 1;
    }
    BuildLineMaps();
    AddBarLines();
    CalcLineExtents();
    RedrawScore(0);
    run("a20");

    static constexpr Qt::Key durationKeys[] = {Qt::Key_X, Qt::Key_V, Qt::Key_B};
    std::vector<int> typed;
    for (const char* v = c.bars; *v; ++v) {
        if (*v == '|')
            continue;
        if (const char* k = std::strchr("ehd", *v))
            type(durationKeys[k - "ehd"]);
        const int degree = static_cast<int>(typed.size() % 7);
        type(static_cast<Qt::Key>(Qt::Key_1 + degree));
        typed.push_back(1 << degree);
    }
    run("a20");

    EXPECT_EQ(degreesOf(notesOfVoice(0)), typed) << "every note in the order typed";
    const double metre = 4.0 * c.beats / c.unit;
    const std::vector<double> expected =
        c.expected.empty() ? std::vector<double>(static_cast<std::size_t>(melodyBeats(c.bars) / metre), metre)
                           : c.expected;
    EXPECT_EQ(test::BarBeatsOfVoice(0), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Metres, TypedMelodyTest,
    ::testing::Values(
        // Three lines of quarters.
        TypedMelodyCase{"Quarters44", 4, 4, "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", -2},
        TypedMelodyCase{"Quarters34", 3, 4, "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", -2},
        TypedMelodyCase{"Quarters24", 2, 4, "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", -2},
        // Eighths, quarters, halves and three-beat notes (2/4 has no room for
        // those); in 3/4 six eighths open lines, more than the first bar's
        // columns give at their spacing.
        TypedMelodyCase{"Mixed44", 4, 4, "eeeeeeee|eeqh|dq|qeeeeq|hh|eeqqq|dq", -2},
        TypedMelodyCase{"Mixed34", 3, 4, "eeeeee|eeqq|hq|d|qqee|qh|qeeq|eeeeee|eeeeee", -2},
        TypedMelodyCase{"Mixed24", 2, 4, "eeee|eeq|h|qee|qq|eqe|eeee|qee|eeq|h|qq|eeee|qee", -2},
        // 一行四小节 picked for 4/4: its bar lines stay; the first bar of each
        // line has room for three quarters only.
        TypedMelodyCase{"PickedTooSmall44", 4, 4, "qqqqqqqqqqqqqqqqqqqqqqqq", 1, {3, 4, 4, 4, 3, 4, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// A melody typed on past the lines the view shows, written as in
// TypedMelodyCase with w a whole note (N) besides; it is typed again and
// again until the cursor is two lines below the lines first shown.
struct TypedScreenCase {
    const char* name;
    int beats, unit;
    const char* bars;
};

void PrintTo(const TypedScreenCase& c, std::ostream* out)
{
    *out << c.name;
}

class TypedScreenTest : public KeyboardEntryTest, public ::testing::WithParamInterface<TypedScreenCase> {
protected:
    // The cursor's line is on screen, and the picture is the one a whole
    // redraw of the score draws (which then stands for the next key).
    void expectScreenFollows(const std::string& after)
    {
        const long first = settings().whole(S::firstVisibleLine);
        const int line = liveEntryState().LiveLine;
        EXPECT_TRUE(line >= first && line < first + CurrentLineCount())
            << "after " << after << ": the cursor on line " << line + 1 << ", lines " << first + 1 << ".."
            << first + CurrentLineCount() << " shown";
        const QImage typed = window->canvas().drawing().image().copy();
        RedrawScore(0);
        const QImage& whole = window->canvas().drawing().image();
        QRect stale;
        for (int y = 0; y < typed.height(); ++y)
            for (int x = 0; x < typed.width(); ++x)
                if (typed.pixel(x, y) != whole.pixel(x, y))
                    stale |= QRect(x, y, 1, 1);
        EXPECT_TRUE(stale.isEmpty()) << "after " << after << " (cursor on line " << line + 1
                                     << ") the picture differs from a whole redraw at " << stale.x() << ","
                                     << stale.y() << " " << stale.width() << "x" << stale.height();
    }
};

// After every key of entry (notes of every length, Up and Down over the
// view's edges) the cursor's line is on screen, the view scrolled to it,
// and the picture is what a whole redraw draws: the dashes of a long note
// and the beams of its bar included.
TEST_P(TypedScreenTest, AfterEveryKeyTheScreenShowsTheCursorsLineAsAWholeRedraw)
{
    const TypedScreenCase c = GetParam();
    LinkDrawingServices();  // the window's redraw draws the score, as start-up links it
    SettingsArray& s = settings();
    s[S::beatsPerBar] = static_cast<float>(c.beats);
    s[S::beatUnit] = static_cast<float>(c.unit);
    BuildLineMaps();
    AddBarLines();
    CalcLineExtents();
    RedrawScore(0);
    run("a20");
    RedrawScore(0);  // the redraw the switch asks for, as in the program
    const long shown = CurrentLineCount();
    ASSERT_GE(shown, 4);

    static constexpr Qt::Key durationKeys[] = {Qt::Key_X, Qt::Key_V, Qt::Key_B, Qt::Key_N};
    LiveEntryState& e = liveEntryState();
    int notes = 0;
    for (int round = 0; e.LiveLine <= shown + 1 && round < 40 && !HasFailure(); ++round) {
        for (const char* v = c.bars; *v && !HasFailure(); ++v) {
            if (*v == '|')
                continue;
            const std::string note = std::string("note ") + std::to_string(notes + 1) + " (" + *v + ")";
            if (const char* k = std::strchr("ehdw", *v)) {
                type(durationKeys[k - "ehdw"]);
                expectScreenFollows("the duration key of " + note);
            }
            type(static_cast<Qt::Key>(Qt::Key_1 + notes % 7));
            ++notes;
            expectScreenFollows(note);
        }
    }
    ASSERT_GT(e.LiveLine, shown) << "typed past the lines first shown";
    const int last = e.LiveLine;
    while (e.LiveLine > 0 && !HasFailure()) {
        type(Qt::Key_Up);
        expectScreenFollows("Up to line " + std::to_string(e.LiveLine + 1));
    }
    while (e.LiveLine < last && !HasFailure()) {
        type(Qt::Key_Down);
        expectScreenFollows("Down to line " + std::to_string(e.LiveLine + 1));
    }
    run("a20");
}

INSTANTIATE_TEST_SUITE_P(Metres, TypedScreenTest,
                         ::testing::Values(TypedScreenCase{"Common", 4, 4, "w|dq|heeq|eeeeh|qd|hh|eeqeeq"},
                                           TypedScreenCase{"SixEight", 6, 8, "eee|eee|qe|qe|d|he|eeeeee|w|qeqe"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Going back into a full bar: a note typed over its second note moves the
// cursor on to the third, one typed over its last note past the bar line.
TEST_F(KeyboardEntryTest, ANoteRetypedInAFullBarMovesTheCursorWithinIt)
{
    BuildLineMaps();
    AddBarLines();  // 4/4: bar lines at 20, 38 and 56
    CalcLineExtents();
    RedrawScore(0);
    run("a20");
    const int c = grid().firstNoteColumn() + 1;
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4})
        type(key);
    LiveEntryState& e = liveEntryState();
    EXPECT_EQ(e.LiveCursor[0], 21) << "after the bar line";
    e.LiveCursor[0] = c + 4;
    type(Qt::Key_5);
    EXPECT_EQ(degreeAt(c + 4), 16);
    EXPECT_EQ(e.LiveCursor[0], c + 8);
    e.LiveCursor[0] = c + 12;
    type(Qt::Key_6);
    EXPECT_EQ(degreeAt(c + 12), 32);
    EXPECT_EQ(e.LiveCursor[0], 21);
    run("a20");
}

// A key the way the window system hands it to the window: to its focus
// widget (or its open pop-up), passing up to the parents while left alone;
// and, as Qt builds it, always at the same address.
void deliver(QWindow* to, QEvent::Type type, Qt::Key key)
{
    static std::optional<QKeyEvent> event;
    event.emplace(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &*event);
    event.reset();
}

void deliverClick(QWindow* to, Qt::Key key)
{
    deliver(to, QEvent::KeyPress, key);
    deliver(to, QEvent::KeyRelease, key);
}

// A way away from the keys and back: `before` entry starts, or `during` it,
// after its first note.
struct Route {
    QString name;
    std::function<void()> before, during;
};

// Entry on, three digits typed to the window, entry off, after each route:
// every digit is a note, from the start of the first line on.
TEST_F(KeyboardEntryTest, EveryTypedKeyIsANoteAfterAMenuOrAClickBesideThePage)
{
    // As the program links it: each redraw gives the keys to the window.
    LinkDrawingToWindow(window.get());
    QWindow* const main = window->windowHandle();
    ASSERT_NE(main, nullptr);
    QMenuBar* const bar = window->menuBar();
    std::vector<Route> routes;
    for (QAction* menu : bar->actions()) {
        if (!menu->menu() || !menu->isVisible())
            continue;
        // Opened with a click, closed with Escape: the menu bar keeps the
        // keys, and the release of Escape comes to it.
        auto closedByEscape = [bar, menu, main] {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_EQ(popup, menu->menu());
            deliver(popup->windowHandle(), QEvent::KeyPress, Qt::Key_Escape);
            ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
            ASSERT_EQ(main->focusObject(), bar);
            deliver(main, QEvent::KeyRelease, Qt::Key_Escape);
        };
        routes.push_back({menu->text() + " closed by Escape", closedByEscape, {}});
    }
    ASSERT_EQ(routes.size(), 7u);
    // The grey area beside the page takes the keys, until a note drawn gives
    // them back to the window.
    auto* area = window->findChild<QScrollArea*>("canvasArea");
    ASSERT_NE(area, nullptr);
    auto clickBeside = [area] {
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(5, area->height() / 2));
        ASSERT_EQ(area->window()->focusWidget(), area);
    };
    routes.push_back({"a click beside the page", {}, clickBeside});

    static constexpr Qt::Key digits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7};
    int round = 0;
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name.toStdString());
        if (route.before)
            route.before();
        run("a20");
        ASSERT_EQ(liveEntryState().LiveInputOn, 1);
        RedrawScore(0);  // the redraw the switch asks for, as in the program
        ASSERT_EQ(main->focusObject(), window.get());
        std::vector<int> typed;
        for (int k = 0; k < 3; ++k) {
            if (k == 1 && route.during)
                route.during();
            const int d = (round + 3 * k) % 7;
            deliverClick(main, digits[d]);
            typed.push_back(1 << d);
        }
        run("a20");
        std::vector<int> written = degreesOf(notesOfVoice(0));
        written.resize(std::min(written.size(), typed.size()));
        EXPECT_EQ(written, typed);
        ++round;
    }
}

// A key a text field leaves goes up to the window unhandled: Up typed
// into the start line box moves no entry cursor.
TEST_F(KeyboardEntryTest, AKeyATextFieldLeavesIsNotTakenOnItsWayUp)
{
    auto* box = window->findChild<QLineEdit*>("Text3");
    ASSERT_NE(box, nullptr);
    run("a20");
    LiveEntryState& e = liveEntryState();
    e.LiveLine = 1;
    box->setFocus();
    deliverClick(window->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(e.LiveLine, 1);
    // The next key to the window is a key of its own.
    window->setFocus();
    deliverClick(window->windowHandle(), Qt::Key_Up);
    EXPECT_EQ(e.LiveLine, 0);
    run("a20");
}

TEST_F(KeyboardEntryTest, OutsideEntryKeysChooseToolsAndBoxTextIsTheBoxes)
{
    window->canvas().setFocus();
    type(Qt::Key_5);
    EXPECT_EQ(toolState().CurrentDegree, 16);
    EXPECT_TRUE(toolBarModel().pressed("a35"));
    type(Qt::Key_1, Qt::ShiftModifier);
    EXPECT_EQ(toolState().CurrentDegree, 16);

    // Typed into a line text box: the line's text, modified, no shortcut.
    settings()[S::documentModified] = 0;
    run("a59");
    QPlainTextEdit* box = window->findChild<QPlainTextEdit*>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    box->setFocus();
    QTest::keyClicks(box, "ad");
    EXPECT_EQ(toolState().CurrentDegree, 16);
    bool found = false;
    for (int l = 0; l <= 3; ++l)
        found = found || tables().lineLyrics[l] == "ad";
    EXPECT_TRUE(found);
    EXPECT_EQ(settings()[S::documentModified], 1);
    run("a59");
    EXPECT_FALSE(box->isVisible());
}

TEST_F(KeyboardEntryTest, ARightPressOnAStaffNoteShowsThePopUpOnce)
{
    const int line = shownLine();
    const int column = grid().firstNoteColumn() + 4;
    ScoreCell& cell = grid()(column, 20, line);
    cell.符号类别 = Sym::StaffNote;
    const QPoint at = pointOf(column, 20);
    QStringList shown;
    int menus = 0;
    auto close = [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ++menus;
            for (QAction* a : menu->actions())
                if (a->isVisible())
                    shown << a->text();
            menu->close();
        }
    };
    QTimer::singleShot(50, close);
    QTest::mousePress(&window->canvas(), Qt::RightButton, {}, at);
    QTest::mouseRelease(&window->canvas(), Qt::RightButton, {}, at);
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(shown, (QStringList{"强制音符上下", "移动组合连线", "音符跨行显示"}));
    EXPECT_EQ(PopupMenus().弹出标志MOUSEUP, 0);
    // The next right press opens it again.
    QTimer::singleShot(50, close);
    QTest::mousePress(&window->canvas(), Qt::RightButton, {}, at);
    QTest::mouseRelease(&window->canvas(), Qt::RightButton, {}, at);
    EXPECT_EQ(menus, 2);
}

}  // namespace
}  // namespace sonorel
