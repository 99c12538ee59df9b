// The title block, the header of a numbered score and the line-start metre;
// the header's key, metre and tempo mark keep clear of one another and of a
// first ending under them, on the screen at every zoom and on paper.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marks/drawn_inks.h"
#include "marks/score_header_drawing.h"
#include "marks/time_signature.h"
#include "model/key_clef.h"
#include "model/layout_coordinates.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/text_codec.h"
#include "render/drawing_services.h"
#include "render/glyph_table.h"
#include "render/key_text.h"
#include "render/layout_zoom.h"
#include "render/music_font.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

// Fixture for the header drawings, built on RedrawTest's recording canvas; each test reads back
// only the text operations its own drawing calls leave there.
class ScoreHeaderDrawing : public test::RedrawTest {
protected:
    void SetUp() override
    {
        test::RedrawTest::SetUp();
        // Whatever the base set-up recorded is dropped here, so `texts()` and `printed()` see only
        // what the test draws.
        canvas.forget();
    }

    // The printed texts as they read.
    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const CanvasOp& op : test::TextsPrinted(canvas))
            out.push_back(op.text);
        return out;
    }

    // Returns the first text operation whose text matches exactly, in recording order, or nullptr
    // when none does. The tests dereference the result directly, so each call relies on that text
    // having been printed.
    const CanvasOp* printed(const QString& text) const
    {
        for (const CanvasOp& op : canvas.ops())
            if (op.kind == CanvasOp::Kind::Text && op.text == text)
                return &op;
        return nullptr;
    }
};

// A credit holding only its prefix ("作曲：" or "作词："), "0" or nothing is left out. A credit with a
// name after its prefix is printed before the title.
TEST_F(ScoreHeaderDrawing, CreditsThatAreOnlyTheirPrefixAreNotPrinted)
{
    ScoreHeader& h = scoreHeader();
    h.scoreTitle = "茉莉花";
    struct Case {
        const char* composer;
        const char* lyricist;
        std::vector<QString> printed;
    };
    for (const Case& c : {Case{"作曲：", "作词：", {"茉莉花"}}, Case{"0", "0", {"茉莉花"}},
                          Case{"作曲：张三", "", {"作曲：张三", "茉莉花"}},
                          Case{"", "作词：李四", {"作词：李四", "茉莉花"}}}) {
        SCOPED_TRACE(c.composer);
        // Cleared for each case, because the title block is drawn once per case into the same
        // canvas.
        canvas.forget();
        h.composer = c.composer;
        h.lyricist = c.lyricist;
        DrawTitleBlock();
        EXPECT_EQ(texts(), c.printed);
    }
}

TEST_F(ScoreHeaderDrawing, TitleIsCentredAndStaysWhenScrolled)
{
    ScoreHeader& h = scoreHeader();
    h.scoreTitle = "Song 茉莉花";
    h.composer = "作曲：张三";
    settings()[S::firstVisibleLine] = 3;
    settings()[S::hideAuthors] = 0;
    DrawTitleBlock();
    ASSERT_EQ(texts(), (std::vector<QString>{"Song 茉莉花"}));
    const CanvasOp title = test::TextsPrinted(canvas)[0];
    // "Song " is five one-byte characters and each of the three Chinese characters takes two
    // bytes, so 11 bytes. The title's left edge is then 170 × 11 / 2 = 935 twips left of
    // ColumnToX(27, 17).
    const double bytes = static_cast<double>(encodeGb18030(h.scoreTitle).size());
    EXPECT_EQ(bytes, 11);
    EXPECT_NEAR(title.at[0], ColumnToX(27, 17) - 170 * bytes / 2, 1);
    EXPECT_EQ(title.font.name.toStdString(), h.font(1).name);
    EXPECT_EQ(title.font.size, h.font(1).size);
}

// At each zoom the credits keep their spacing scaled by the zoom. The lyricist stands 825 × zoom
// below the title and the composer 250 × zoom below that. The composer shares the header key's y,
// which stays more than 500 × zoom above the first line's main row.
TEST_F(ScoreHeaderDrawing, TitleBlockStandsAboveTheFirstLineAtEveryZoom)
{
    ScoreHeader& h = scoreHeader();
    h.scoreTitle = "标题";
    h.composer = "作曲：张三";
    h.lyricist = "作词：李四";
    tables().sections[0].tempo() = 100;
    for (double zoom : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(zoom);
        // Sets the zoom, then rescales the grid and the fonts, before anything is drawn at that
        // zoom.
        SetZoomScale(zoom);
        ApplyGridZoom();
        ApplyFontZoom();
        canvas.forget();
        DrawTitleBlock();
        const double title = printed("标题")->at[1], lyricist = printed("作词：李四")->at[1];
        const double composer = printed("作曲：张三")->at[1];
        // The title-block texts are recorded first. The canvas is then cleared, so "1=C" is looked
        // up among the header's texts alone.
        canvas.forget();
        DrawScoreHeader(0, 0);
        const double key = printed("1=C")->at[1];
        EXPECT_GT(title, 0);
        EXPECT_NEAR(lyricist - title, 825 * zoom, 1);
        EXPECT_NEAR(composer - lyricist, 250 * zoom, 1);
        EXPECT_NEAR(composer, key, 1);
        EXPECT_LT(key, LineTopY(Row::Main, 0) - 500 * zoom);  // clear of the first line's digits
    }
}

// The numbered header prints the metre as beats, a dash and the unit, each number with a leading
// space, followed by the key and the tempo number. The key stands at column 3 of row 17, 195 + 235
// = 430 twips below the top of row -2. The tempo glyph is left of its number.
TEST_F(ScoreHeaderDrawing, NumberedHeaderShowsMetreKeyAndTempo)
{
    settings()[S::beatsPerBar] = 3;
    settings()[S::beatUnit] = 8;
    tables().sections[0].tempo() = 88;
    DrawScoreHeader(0, 0);
    EXPECT_EQ(texts(), (std::vector<QString>{" 3", "—", " 8", "1=C", " 88"}));
    const CanvasOp* key = printed("1=C");
    EXPECT_NEAR(key->at[0], ColumnToX(3, 17), 1);
    EXPECT_NEAR(key->at[1], LineTopY(-2, 0) + 195 + 235, 1);
    const auto tempo = test::SymbolCharacters(canvas, Glyph::TempoMark);
    ASSERT_EQ(tempo.size(), 1u);
    EXPECT_LT(tempo[0].at[0], printed(" 88")->at[0]);

    // A line with its own key cell shows that key instead of "1=C"; in a
    // score mixing numbered and staff voices the staff lines show the
    // tempo mark, the numbered header none.
    grid().at(2, Row::KeyCell, 0).符号类别 = Sym::Key;
    settings()[S::voicesPerSystem] = 2;
    tables().setNotationKind(1, 5);
    canvas.forget();
    DrawScoreHeader(0, 0);
    EXPECT_EQ(texts(), (std::vector<QString>{" 3", "—", " 8"}));
    EXPECT_TRUE(test::SymbolCharacters(canvas, Glyph::TempoMark).empty());

    // Scrolled away from the top: neither metre nor tempo.
    canvas.forget();
    settings()[S::firstVisibleLine] = 1;
    DrawScoreHeader(1, 1);
    EXPECT_TRUE(texts().empty());
}

// The header's texts and its tempo glyph are written in font slot 7 (times
// FontScale): a larger note font leaves them as they are, a larger slot 7
// or font scale makes all of them grow together.
TEST_F(ScoreHeaderDrawing, TheHeaderFollowsFontSlotSevenNotTheNoteFont)
{
    tables().sections[0].tempo() = 96;
    struct Header {
        double glyphSize, keySize, numberSize;
    };
    // Redraws the header and returns the font sizes of the tempo glyph, the key text and the tempo
    // number. If the glyph is missing, 0 stands for its size, so the comparisons fail without
    // indexing an empty vector.
    const auto drawn = [&] {
        canvas.forget();
        DrawScoreHeader(0, 0);
        const auto glyph = test::SymbolCharacters(canvas, Glyph::TempoMark);
        EXPECT_EQ(glyph.size(), 1u);
        return Header{glyph.empty() ? 0 : glyph[0].font.size, printed("1=C")->font.size, printed(" 96")->font.size};
    };
    ScoreHeader& h = scoreHeader();
    const float scale = layoutValues().fontScale;
    const Header plain = drawn();
    ASSERT_GT(plain.glyphSize, 0);
    // The glyph's size is slot 7's size times the font scale times 20/12. For example, a 12-point
    // slot 7 at scale 1 gives a 20-point glyph.
    EXPECT_DOUBLE_EQ(plain.glyphSize, h.font(FontSlotNo::Slot7).size * scale * 20 / 12);

    struct Case {
        const char* what;
        int slot;
        float size;
        double fontScale;
        double grows;
    };
    // The last case sets slot 7 to 12 and expects only the font scale's factor of 2, so slot 7
    // starts at 12. Setting it to 18 therefore grows everything by 18 / 12 = 1.5. The note-font
    // cases expect no growth at all.
    const Case cases[] = {
        {"note font 22", FontSlotNo::Note, 22, 1, 1},
        {"note font 8", FontSlotNo::Note, 8, 1, 1},
        {"slot 7 at 18", FontSlotNo::Slot7, 18, 1, 1.5},
        {"font scale 2", FontSlotNo::Slot7, 12, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float kept = h.font(c.slot).size;
        h.font(c.slot).size = c.size;
        layoutValues().fontScale = static_cast<float>(scale * c.fontScale);
        // Rebuilds the glyph cache so the tempo glyph is taken at the changed font size and scale.
        BuildGlyphCache();
        const Header now = drawn();
        EXPECT_NEAR(now.glyphSize, plain.glyphSize * c.grows, 1e-6);
        EXPECT_NEAR(now.keySize, plain.keySize * c.grows, 1e-6);
        EXPECT_NEAR(now.numberSize, plain.numberSize * c.grows, 1e-6);
        // Restores the slot and the scale after each case. The cache is rebuilt once more after
        // the loop, so what follows sees the original sizes.
        h.font(c.slot).size = kept;
        layoutValues().fontScale = scale;
    }
    BuildGlyphCache();
}

// Section 0 starts in 4/4 while the current metre is 6/8. The line-start metre is printed only
// with metre changes not shown and no automatic metre change set to 1. Once the metre equals the
// start's again, nothing is printed.
TEST_F(ScoreHeaderDrawing, LineStartMetreShowsOnlyAChangeFromTheStart)
{
    SettingsArray& s = settings();
    tables().sections[0].beatsPerBar() = 4;
    tables().sections[0].beatUnit() = 4;
    s[S::beatsPerBar] = 6;
    s[S::beatUnit] = 8;
    struct Case {
        float showMetreChanges, noAutoMetreChange;
        bool drawn;
    };
    for (const Case& c : {Case{0, 1, true}, Case{0, 0, false}, Case{1, 1, false}}) {
        canvas.forget();
        s[S::showMetreChanges] = c.showMetreChanges;
        s[S::noAutoMetreChange] = c.noAutoMetreChange;
        DrawTimeSignature(2, 0, 0);
        const std::vector<QString> expected = c.drawn ? std::vector<QString>{" 6", "—", " 8"} : std::vector<QString>{};
        EXPECT_EQ(texts(), expected);
    }
    canvas.forget();
    s[S::beatsPerBar] = 4;
    s[S::beatUnit] = 4;
    DrawTimeSignature(2, 0, 0);
    EXPECT_TRUE(texts().empty());
}

// The top of a numbered score drawn whole on recording canvases: one voice
// in the given key and metre at tempo 100, a bar of quarter notes after
// another from the first note column on.
class ScoreHeaderInks : public test::MarkDrawingTest {
protected:
    // Key value meaning "leave the key cell empty" for `setKey`; the key loops start from it.
    static constexpr int NoKeyCell = -1;

    // Builds two lines of one voice at tempo 100 with control symbols hidden. Each line has 20
    // columns from the first note column, where every fifth column (offsets 4, 9, 14, 19) holds a
    // bar line. The other columns hold notes of degree 1 + column % 7, and the line extents are
    // recalculated last.
    void build()
    {
        ResetScoreDefaults();
        test::SetUpDrawingDefaults();
        settings()[S::voicesPerSystem] = 1;
        settings()[S::lastLineIndex] = 1;
        settings()[S::hideControlSymbols] = 1;
        tables().sections[0].tempo() = 100;
        test::ShowEveryLine();
        const int first = grid().firstNoteColumn();
        for (long line = 0; line < 2; ++line)
            for (int column = first; column < first + 20; ++column) {
                if ((column - first) % 5 == 4) {
                    test::WriteCell(column, Row::Structure, line, Sym::BarLine);
                    continue;
                }
                ScoreCell& n = test::WriteCell(column, Row::Main, line, Sym::JianpuNote);
                n.音符头 = static_cast<std::uint8_t>(degreeBit(1 + column % 7));
                n.增减时线 = 12;
            }
        CalcLineExtents();
    }

    void setKey(int key)
    {
        // Both the key cell and its column's counter are reset. The WriteCell below then finds an
        // empty cell and counts it once, so repeated calls never raise the counter above 1.
        grid().at(grid().firstColumn(), Row::KeyCell, 0) = ScoreCell{};
        grid().at(grid().firstColumn(), Row::Counter, 0) = ScoreCell{};
        if (key != NoKeyCell)
            test::WriteCell(grid().firstColumn(), Row::KeyCell, 0, Sym::Key).音符头 = static_cast<std::uint8_t>(key);
    }

    void setMetre(int beats, int unit)
    {
        // Both the settings and section 0 are given the same metre. This way the start has no
        // metre change, and only the header's metre is printed.
        settings()[S::beatsPerBar] = static_cast<float>(beats);
        settings()[S::beatUnit] = static_cast<float>(unit);
        tables().sections[0].beatsPerBar() = beats;
        tables().sections[0].beatUnit() = unit;
    }

    // The first ending from the first note column over eight columns, with
    // a triplet of tagged notes under its passes when asked, the notes of
    // the triplet with `dots` octave dots above them.
    void addFirstEnding(bool triplet, int dots)
    {
        const int first = grid().firstNoteColumn();
        test::WriteCell(first, Row::VoltaText, 0, Sym::VoltaStart).文本串 = "1.";
        test::WriteCell(first + 8, Row::VoltaText, 0, Sym::VoltaEnd);
        if (!triplet)
            return;
        // These two text tags on the main cells at `first` and `first + 2` mark the triplet. The
        // loop below puts the chosen octave mark on the three columns' row above; index 0 of
        // `octaveUp` is never used because the loop needs `dots > 0`.
        grid().at(first, Row::Main, 0).文本串 = "357头";
        grid().at(first + 2, Row::Main, 0).文本串 = "357尾";
        static constexpr int octaveUp[] = {0, Sym::OctaveUp1, Sym::OctaveUp2, Sym::OctaveUp3};
        for (int column = first; dots > 0 && column <= first + 2; ++column)
            test::WriteCell(column, Row::Main - 1, 0, octaveUp[dots]);
    }

    const RecordingCanvas& draw(bool paper) { return test::DrawRecorded(paper, 2, canvas, page); }

    // The inks of the first line's top: key (with its flat), metre, tempo
    // mark, volta bracket with its passes and tuplet numbers.
    std::vector<test::PartInk> inksOf(const RecordingCanvas& c) const
    {
        std::vector<test::PartInk> out;
        const SettingsArray& s = settings();
        const QString beats = FormatPrintedNumber(s[S::beatsPerBar]), unit = FormatPrintedNumber(s[S::beatUnit]);
        const QString tempo = FormatPrintedNumber(100);
        const double lineStart = ColumnToX(grid().firstColumn(), 0);
        const double firstLineBottom = y(Row::Main, 0) + 4 * rowStep();
        for (const test::DrawnInk& i : test::InksDrawn(c))
            if (i.code == Glyph::Flat && i.text.isEmpty())  // copied from the glyph cache
                out.push_back({"key", i.box, "flat"});
        for (const CanvasOp& op : c.ops()) {
            if (op.kind == CanvasOp::Kind::Char && IsMusicFontName(op.font.name)) {
                const int code = MusicGlyphCode(op.font.name, op.text[0].unicode());
                if (code == Glyph::TempoMark)
                    out.push_back({"tempo", test::MusicCharacterInk(op), "glyph"});
                else if (code == Glyph::Flat)
                    out.push_back({"key", test::MusicCharacterInk(op), "flat"});
            } else if (op.kind == CanvasOp::Kind::Text && op.at[0] > lineStart && op.at[1] < firstLineBottom) {
                const QRectF ink = test::TextInk(op);
                if (op.text.startsWith("1="))
                    out.push_back({"key", ink, op.text.toStdString()});
                else if (op.text == beats || op.text == "—" || op.text == unit)
                    out.push_back({"metre", ink, op.text.toStdString()});
                else if (op.text == tempo)
                    out.push_back({"tempo", ink, "number"});
                else if (op.text == "1.")
                    out.push_back({"volta", ink, "passes"});
                else if (op.text == "3")
                    out.push_back({"tuplet", ink, "number"});
            } else if (op.kind == CanvasOp::Kind::PenLine && std::max(op.at[1], op.at[3]) < y(Row::Main - 4, 0)) {
                const QRectF b = QRectF(QPointF(op.at[0], op.at[1]), QPointF(op.at[2], op.at[3])).normalized();
                // The stroke's box is widened by 7.5 twips on every side so the pen's width counts
                // as ink.
                out.push_back({"volta", b.adjusted(-7.5, -7.5, 7.5, 7.5), "stroke"});
            }
        }
        return out;
    }

    static std::string where(double zoom, bool paper)
    {
        return "zoom " + std::to_string(zoom) + (paper ? ", on paper" : ", on the screen");
    }

    RecordingCanvas page{2.4, true};
};

// Every key code from "no key cell" to 11 is tried with seven metres at five zooms, and on paper
// at zoom 1. A key with a flat is two parts (text and flat glyph), otherwise one. All parts must
// stay 10 × zoom apart.
TEST_F(ScoreHeaderInks, TheMetreKeepsClearOfEveryKey)
{
    struct Metre {
        int beats, unit;
    };
    const Metre metres[] = {{2, 4}, {3, 4}, {4, 4}, {6, 8}, {12, 8}, {3, 8}, {2, 2}};
    build();
    for (double zoom : {1.0, 0.5, 1.5, 2.0, 3.0}) {
        ASSERT_TRUE(ZoomLayout(zoom));
        RecalcDigitMetrics();
        for (bool paper : {false, true}) {
            if (paper && zoom != 1)
                continue;  // pages are drawn at zoom 1
            for (int key = NoKeyCell; key < 12; ++key) {
                for (const Metre& m : metres) {
                    const std::string at = where(zoom, paper) + ", key code " + std::to_string(key) + ", " +
                                           std::to_string(m.beats) + "/" + std::to_string(m.unit);
                    SCOPED_TRACE(at);
                    setKey(key);
                    setMetre(m.beats, m.unit);
                    const RecordingCanvas& drawn = draw(paper);
                    const std::vector<test::PartInk> inks = inksOf(drawn);
                    ASSERT_EQ(test::CountOf(inks, "metre"), 3u);
                    ASSERT_EQ(test::CountOf(inks, "key"), key != NoKeyCell && KeyTextOf(key).flat ? 2u : 1u);
                    test::ExpectInksClear(inks, 10 * zoom, at);
                    // A key without a flat leaves the metre where it stood.
                    if (key == NoKeyCell || !KeyTextOf(key).flat) {
                        // Where the beats number stands when no flat pushes it: 45 × zoom right of
                        // the column two after the first note column, on row 17.
                        const double x = ColumnToX(grid().firstNoteColumn() + 2, 17) + 45 * zoom;
                        for (const CanvasOp& op : drawn.ops(CanvasOp::Kind::Text)) {
                            if (op.text == FormatPrintedNumber(m.beats) && op.at[1] < y(Row::Main, 0)) {
                                EXPECT_NEAR(op.at[0], x, 1);
                            }
                        }
                    }
                }
            }
        }
    }
}

// A first ending at the score's start stands under the tempo mark: the mark
// rises over it (and over a triplet's number under its passes), and the key
// and metre over the mark.
TEST_F(ScoreHeaderInks, TheTempoMarkRisesOverAFirstEndingAtTheStart)
{
    struct Case {
        const char* name;
        int key;
        bool triplet;
        int dots;
    };
    // Key codes 5, 0 and 10 are named E flat, B flat and A flat. The last case adds three octave
    // marks above the triplet, raising the notes under the passes.
    const Case cases[] = {
        {"E flat", 5, false, 0},
        {"no key cell", NoKeyCell, false, 0},
        {"B flat, a triplet under the passes", 0, true, 0},
        {"A flat, a triplet of high notes under the passes", 10, true, 3},
    };
    for (double zoom : {1.0, 0.5, 1.5, 2.0, 3.0}) {
        for (bool paper : {false, true}) {
            if (paper && zoom != 1)
                continue;
            for (const Case& c : cases) {
                const std::string at = where(zoom, paper) + ", " + c.name;
                SCOPED_TRACE(at);
                build();
                setKey(c.key);
                setMetre(4, 4);
                ASSERT_TRUE(ZoomLayout(zoom));
                RecalcDigitMetrics();
                addFirstEnding(c.triplet, c.dots);
                const std::vector<test::PartInk> inks = inksOf(draw(paper));
                // The tempo mark is two parts, glyph and number. The tuplet number is found only
                // when the triplet was added.
                ASSERT_EQ(test::CountOf(inks, "tempo"), 2u);
                ASSERT_EQ(test::CountOf(inks, "volta"), 4u);  // line, two strokes, passes
                ASSERT_EQ(test::CountOf(inks, "tuplet"), c.triplet ? 1u : 0u);
                test::ExpectInksClear(inks, 10 * zoom, at);
            }
        }
    }
}

// The same for the tempo mark of a staff score, which also keeps clear of
// the clef, key signature and metre of the staff's start.
TEST_F(ScoreHeaderInks, TheStaffTempoMarkRisesOverAFirstEndingAtTheStart)
{
    InstallDrawingServices();
    for (double zoom : {1.0, 0.5, 1.5, 2.0, 3.0}) {
        for (bool paper : {false, true}) {
            if (paper && zoom != 1)
                continue;
            const std::string at = where(zoom, paper);
            SCOPED_TRACE(at);
            build();
            // Makes voice 0 kind 5 with one staff per line. Each line gets a treble clef with -3
            // in its accidental field, and the numbered notes are replaced by staff notes four
            // rows below the main row.
            tables().setNotationKind(0, 5);
            for (long line = 0; line < 2; ++line) {
                tables().lines[line].staffCount = 1;
                ScoreCell& key = test::WriteCell(grid().firstColumn(), Row::KeyCell, line, Sym::Key);
                key.音符头 = static_cast<std::uint8_t>(ClefCode::Treble);
                key.升降记号 = -3;
                for (int column = grid().firstNoteColumn(); column < grid().firstNoteColumn() + 20; ++column) {
                    grid().at(column, Row::Main, line) = ScoreCell{};
                    ScoreCell& n = test::WriteCell(column, Row::Main + 4, line, Sym::StaffNote);
                    n.音符头 = 1;
                    n.增减时线 = 12;
                }
            }
            setMetre(4, 4);
            CalcLineExtents();
            ASSERT_TRUE(ZoomLayout(zoom));
            RecalcDigitMetrics();
            addFirstEnding(false, 0);
            const std::vector<test::PartInk> inks = inksOf(draw(paper));
            ASSERT_EQ(test::CountOf(inks, "tempo"), 2u);
            ASSERT_EQ(test::CountOf(inks, "volta"), 4u);
            test::ExpectInksClear(inks, 10 * zoom, at);
        }
    }
}

// An ending that begins further right leaves the header where it stood.
TEST_F(ScoreHeaderInks, AnEndingAwayFromTheStartMovesNothing)
{
    // Records the x and y of every text and character well above the volta row. The list is taken
    // with E flat and 4/4 before an ending is added, then again after an ending is added from five
    // columns in to twelve. Both lists must be equal.
    build();
    setKey(5);
    setMetre(4, 4);
    auto places = [&] {
        std::vector<double> out;
        for (const CanvasOp& op : draw(false).ops())
            if (op.kind == CanvasOp::Kind::Text || op.kind == CanvasOp::Kind::Char)
                if (op.at[1] < y(Row::VoltaText, 0) - 3 * rowStep()) {
                    out.push_back(op.at[0]);
                    out.push_back(op.at[1]);
                }
        return out;
    };
    const std::vector<double> plain = places();
    // Six items are expected: key, flat, three metre texts and the tempo glyph and number, each
    // giving an x and a y.
    ASSERT_GE(plain.size(), 2u * 6);  // key, flat, metre, tempo glyph and number
    const int first = grid().firstNoteColumn();
    test::WriteCell(first + 5, Row::VoltaText, 0, Sym::VoltaStart).文本串 = "2.";
    test::WriteCell(first + 12, Row::VoltaText, 0, Sym::VoltaEnd);
    EXPECT_EQ(places(), plain);
}

}  // namespace
}  // namespace sonorel
