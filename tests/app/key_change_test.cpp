// A key change the key tool puts into a score is both heard and shown: the
// key a reader takes from the page at each numbered note is the key the note
// sounds in, on screen and on paper alike. The reader takes the last key text
// before the note on its voice's lines, else the key at the top of the page.
// Scores are built as the user builds them (notes typed, keys put with the
// key tool or read from a file); the keys they sound in come from the
// playback compile.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "edit/line_maps.h"
#include "edit/place_symbol.h"
#include "model/cell_ops.h"
#include "model/jianpu_note_pitch.h"
#include "model/key_cells.h"
#include "model/key_signature_tool.h"
#include "model/layout_coordinates.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/tool_state.h"
#include "platform/current_midi_out.h"
#include "playback/compile_pass.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

constexpr int Bb = 0, C = 2, D = 4, F = 7, G = 9;
constexpr int Numbered = 1, Staff = 2;
constexpr int FirstNote = 5, NoteStep = 2;  // the typed notes stand in columns 5, 7, 9, ...

// A key put into the score: with the key tool (on every numbered line of the
// clicked line's system), or, `oneLine`, into that line alone, as a file can
// hold it.
struct KeyPut {
    int line, column, row, code;
    bool oneLine = false;
};

// A score of `systems` systems whose voices are of `kinds`, with `degrees`
// typed on every numbered line (but the lines of `noNotes`), then `keys` put.
struct ScoreBuild {
    std::vector<int> kinds;
    int systems = 3;
    std::vector<int> degrees;
    std::vector<KeyPut> keys;
    std::vector<int> noNotes;
};

void Build(const ScoreBuild& b)
{
    resetProcessState();
    test::startModel();
    useRecordingMidiOut();  // the typed notes sound into it
    const int voices = static_cast<int>(b.kinds.size());
    settings()[S::voicesPerSystem] = static_cast<float>(voices);
    for (int v = 0; v < voices; ++v)
        tables().setNotationKind(v, b.kinds[static_cast<std::size_t>(v)]);
    SetLastLineIndex(b.systems * voices - 1);
    MarkKeyCellsFromLine(0);  // as the new-score wizard leaves the lines
    toolState().CurrentSymbol = 1;
    toolState().CurrentDuration = 12;
    for (int line = 0; line < b.systems * voices; ++line) {
        if (IsStaffLine(line) || std::ranges::find(b.noNotes, line) != b.noNotes.end())
            continue;
        for (std::size_t k = 0; k < b.degrees.size(); ++k) {
            toolState().CurrentDegree = degreeBit(b.degrees[k]);
            ASSERT_TRUE(PlaceSymbolAtCell(FirstNote + NoteStep * static_cast<int>(k), Row::Main, line, 0));
        }
    }
    for (const KeyPut& k : b.keys) {
        if (k.oneLine) {
            ASSERT_TRUE(SetNumberedKeyCell(k.column, k.row, k.line, k.code));
            continue;
        }
        keyDialogValues().ChosenKeyCode = k.code;
        int column = k.column, row = k.row;
        PlaceKeySignature(column, row, k.line);
    }
    BuildLineMaps();  // the lines the page shows
}

int KeyCodeOfText(const QString& text)
{
    for (int code = 0; code <= 11; ++code)
        if (KeyTextOf(code).text == text)
            return code;
    return -1;
}

std::string KeyName(int code)
{
    return KeyTextOf(code).text.toStdString();
}

// The key code of the key a numbered note sounds in, from its pitch and degree.
int SoundingKey(const CompiledNote& n)
{
    const int tonic = n.key - DegreeSemitones(grid().get(n.column, n.row, n.line).音符头) + 1;
    return ((tonic - 58) % 12 + 12) % 12;
}

// A key text printed on the page: its key and the corner it is printed from.
struct PrintedKey {
    int code;
    double x, y;
};

// The numbered notes the playback compile sounds in another key than the
// one a reader takes from the page drawn on screen or on paper: the last key
// text on the note's line left of it or over it, else the last one of the
// voice's nearest line before that shows one, else the key at the top of the
// page. Texts in one column read top down, as the notes under them sound.
std::vector<std::string> NotesReadInAnotherKey(bool paper)
{
    const CompiledScore score = CompileScoreForPlayback();
    SetMessageTexts();
    test::SetUpDrawingDefaults();
    BuildGlyphCache();
    CalcLineExtents();
    const int voices = settings().voices();
    const int lines = static_cast<int>(settings().whole(S::lastLineIndex)) + 1;

    RecordingCanvas page, screen;
    test::UsePageState(page, paper);
    // A key text stands a little above its row, and a line's rows reach
    // into its neighbours': a text belongs to the nearest line whose notes
    // stand below it.
    const double lift = (180 - settings()[S::lyricGap]) * layoutMetrics().ZoomScale;
    std::vector<double> noteRows;
    for (int d = 0; d < lines; ++d)
        noteRows.push_back(static_cast<double>(LineTopY(Row::Main, d)) - lift + 1);
    const double halfColumn = (ColumnToX(FirstNote + 1, 0) - ColumnToX(FirstNote, 0)) / 2;
    const double headEnd = ColumnToX(grid().firstNoteColumn(), 0) + halfColumn;
    std::vector<double> noteX(score.notes.size());
    for (std::size_t k = 0; k < score.notes.size(); ++k)
        noteX[k] = ColumnToX(score.notes[k].column, score.notes[k].line);
    RedrawScore();
    EndMarkPass();
    test::UseScreenState(screen);
    drawingTargets().Pic0 = nullptr;

    std::vector<PrintedKey> opening;
    std::vector<std::vector<PrintedKey>> onLine(static_cast<std::size_t>(lines));
    for (const CanvasOp& op : test::TextsPrinted(page)) {
        const int code = KeyCodeOfText(op.text);
        if (code < 0)
            continue;
        const PrintedKey key{code, op.at[0], op.at[1]};
        const int line = static_cast<int>(std::ranges::lower_bound(noteRows, key.y) - noteRows.begin());
        if (line < voices && key.x < headEnd)
            opening.push_back(key);
        else
            onLine[static_cast<std::size_t>(std::clamp(line, 0, lines - 1))].push_back(key);
    }

    std::vector<std::string> wrong;
    if (opening.size() != 1)
        wrong.push_back("the top of the page shows " + std::to_string(opening.size()) + " keys");
    for (std::size_t k = 0; k < score.notes.size(); ++k) {
        const CompiledNote& n = score.notes[k];
        if (n.staff || n.rest)
            continue;
        std::optional<PrintedKey> read;
        for (int l = n.line; l >= 0 && !read; l -= voices)
            for (const PrintedKey& key : onLine[static_cast<std::size_t>(l)])
                if ((l < n.line || key.x <= noteX[k] + halfColumn) &&
                    (!read || std::pair(key.x, key.y) > std::pair(read->x, read->y)))
                    read = key;
        const int reads = read ? read->code : opening.empty() ? C : opening.front().code;
        if (reads != SoundingKey(n)) {
            std::ostringstream s;
            s << "line " << n.line << " column " << n.column << ": reads " << KeyName(reads) << ", sounds in "
              << KeyName(SoundingKey(n));
            wrong.push_back(s.str());
        }
    }
    return wrong;
}

void ExpectReadAsHeard()
{
    for (bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "on paper" : "on screen");
        EXPECT_EQ(NotesReadInAnotherKey(paper), std::vector<std::string>{});
    }
}

std::vector<int> KeysHeardOn(int line)
{
    std::vector<int> heard;
    for (const CompiledNote& n : CompileScoreForPlayback().notes)
        if (n.line == line && !n.rest)
            heard.push_back(n.key);
    return heard;
}

TEST(KeyChange, AKeyChangeInAScoreWithoutAnOpeningKeyIsShownWhereItIsHeard)
{
    const int first = grid().firstColumn(), second = FirstNote + NoteStep, third = second + NoteStep;
    const int above = 15;  // a click above the notes
    const std::vector<int> scale = {7, 6, 5, 4, 3, 2, 1};
    const std::vector<int> bFlat = {69, 67, 65, 63, 62, 60, 58};
    const struct {
        const char* what;
        ScoreBuild score;
        int line;                // where the notes heard are listed
        std::vector<int> heard;  // the keys played on it
        int key, shown;          // how many times the page shows that key
    } cases[] = {
        // As the new-score wizard makes a score: no key symbol on line 0.
        {"B flat at the line's start", {{Numbered}, 3, scale, {{1, first, Row::Main, Bb}}, {}}, 1, bFlat, Bb, 1},
        {"B flat near the line's start", {{Numbered}, 3, scale, {{1, first + 2, Row::Main, Bb}}, {}}, 1, bFlat, Bb,
         1},
        {"B flat over two voices", {{Numbered, Numbered}, 3, scale, {{2, first, Row::Main, Bb}}, {}}, 2, bFlat, Bb, 2},
        {"D", {{Numbered}, 3, scale, {{1, first, Row::Main, D}}, {}}, 1, {73, 71, 69, 67, 66, 64, 62}, D, 1},
        // The key does not change: only the top of the page shows it.
        {"C", {{Numbered}, 3, scale, {{1, first, Row::Main, C}}, {}}, 1, {71, 69, 67, 65, 64, 62, 60}, C, 1},
        // Back to the opening key earlier in the same line.
        {"D at line 2's start, then C at its second note",
         {{Numbered}, 4, {5, 6, 7, 1}, {{2, first, above, D}, {2, second, above, C}}, {}},
         2,
         {69, 69, 71, 60},
         C,
         2},
        {"D at line 2's start, then C in the same column a little lower",
         {{Numbered}, 4, {5, 6, 7, 1}, {{2, first, above, D}, {2, first, above + 3, C}}, {}},
         2,
         {67, 69, 71, 60},
         C,
         2},
        {"G opening, B flat at line 2's start, G a few notes in",
         {{Numbered}, 4, {1, 2, 3, 4, 5}, {{0, first, above, G}, {2, first, above, Bb}, {2, third, above, G}}, {}},
         2,
         {58, 60, 71, 72, 74},
         G,
         2},
        {"two voices in F, D then F in the line-start column of system 2",
         {{Numbered, Numbered}, 3, {1, 2, 3}, {{0, first, above, F}, {2, first, above, D}, {2, first, above + 3, F}}, {}},
         3,
         {65, 67, 69},
         F,
         3},
        // The second numbered voice starts in C, as playback starts it, so
        // the G on its second line changes the key. (Its first line, which
        // the G at the top of the page heads too, holds no notes.)
        {"a staff, a numbered voice in G throughout, one without a key on its first line",
         {{Staff, Numbered, Numbered},
          3,
          {1, 2, 3},
          {{1, first, Row::KeyCell, G, true},
           {4, first, Row::KeyCell, G, true},
           {7, first, Row::KeyCell, G, true},
           {5, first, Row::KeyCell, G, true},
           {8, first, Row::KeyCell, G, true}},
          {2}},
         5,
         {67, 69, 71},
         G,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.score);
        EXPECT_EQ(KeysHeardOn(c.line), c.heard);
        ExpectReadAsHeard();
        for (bool paper : {false, true})
            EXPECT_EQ(test::KeyTextsDrawn(c.key, paper), c.shown) << (paper ? "on paper" : "on screen");
    }
}

// Many scores made at random, with a fixed seed: one to three voices, staff
// and numbered, every key as the opening key and as a change, put at a
// line's start, a few notes in, and lower in the same column, into one voice
// or with the key tool into all of a system's numbered lines.
TEST(KeyChange, GeneratedScoresAreReadInTheKeysTheySoundIn)
{
    std::mt19937 random(91);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const int first = grid().firstColumn();
    for (int n = 0; n < 120; ++n) {
        ScoreBuild b;
        const int voices = pick(1, 3);
        for (int v = 0; v < voices; ++v)
            b.kinds.push_back(pick(0, 3) == 0 ? Staff : Numbered);
        if (std::ranges::count(b.kinds, Numbered) == 0)
            b.kinds.back() = Numbered;
        b.systems = pick(2, 4);
        b.degrees = {1, 2, 3, 4, 5, 6};
        const int opening = pick(0, 11);
        std::vector<int> keys = {opening, opening, pick(0, 11), pick(0, 11)};  // returns to the opening key are common
        auto key = [&] { return keys[static_cast<std::size_t>(pick(0, 3))]; };
        // The first system opens in one key, at its lines' start: the top of
        // the page shows that key for all of them.
        if (pick(0, 4) != 0)
            b.keys.push_back({0, first, Row::KeyCell, opening});
        for (int system = 1; system < b.systems; ++system) {
            const int changes = pick(0, 3);
            for (int k = 0; k < changes; ++k) {
                int line = system * voices + pick(0, voices - 1);
                while (b.kinds[static_cast<std::size_t>(line % voices)] != Numbered)
                    line = system * voices + pick(0, voices - 1);
                KeyPut put{line, first, pick(3, 20), key(), pick(0, 1) == 0};
                switch (pick(0, 3)) {
                case 0: break;                                                      // at the line's start
                case 1: put.column = FirstNote + NoteStep * pick(0, 4); break;      // over a note a few notes in
                case 2: put.column = FirstNote + NoteStep * pick(0, 4) + 1; break;  // between two notes
                default:                                                            // lower in a column already holding one
                    if (!b.keys.empty() && b.keys.back().line / voices == system) {
                        put.column = b.keys.back().column;
                        put.row = std::min(b.keys.back().row + pick(1, 3), 22);
                    }
                }
                b.keys.push_back(put);
            }
        }
        std::ostringstream what;
        what << "score " << n << ":";
        for (int kind : b.kinds)
            what << (kind == Staff ? " staff" : " numbered");
        for (const KeyPut& k : b.keys)
            what << " | " << KeyName(k.code) << " at line " << k.line << " column " << k.column << " row " << k.row
                 << (k.oneLine ? " (one line)" : "");
        SCOPED_TRACE(what.str());
        Build(b);
        ExpectReadAsHeard();
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace sonorel
