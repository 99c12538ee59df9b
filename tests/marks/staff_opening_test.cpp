// The start of staff lines as drawn on recording canvases: clef, key
// signature, the first system's metre, the tempo mark and the first notes
// with their accidentals and stems keep clear of one another, on the screen
// at every zoom and on paper, whether or not the score's key column is
// fixed; a numbered score's columns stay where they were.

#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "marks/drawn_inks.h"
#include "marks/staff_opening.h"
#include "model/key_clef.h"
#include "model/score_header.h"
#include "model/staff_opening_hook.h"
#include "render/char_metrics.h"
#include "render/drawing_services.h"
#include "render/glyph_painter.h"
#include "render/glyph_shapes.h"
#include "render/glyph_table.h"
#include "render/layout_zoom.h"
#include "render/music_font.h"

namespace sonorel {
namespace {

constexpr int QuarterNote = 12;  // the duration code of a quarter

// What a piece of ink belongs to.
enum class Part { Clef, Key, Metre, Tempo, Note };

const char* partName(Part p)
{
    switch (p) {
    case Part::Clef: return "clef";
    case Part::Key: return "key signature";
    case Part::Metre: return "metre";
    case Part::Tempo: return "tempo mark";
    case Part::Note: return "note";
    }
    return "";
}

using test::PartInk;

// The inks of a drawing that the start of a staff line is made of; staff
// lines and the line-start bar (at or left of `lineStart`) are left out.
std::vector<PartInk> InksOf(const RecordingCanvas& c, double lineStart, double tempo)
{
    std::vector<PartInk> out;
    const double space = 2 * layoutMetrics().RowStep;
    const QString tempoText = FormatPrintedNumber(tempo);
    auto add = [&](Part p, const QRectF& box, const std::string& what) { out.push_back({partName(p), box, what}); };
    for (const test::DrawnGlyph& g : test::GlyphsDrawn(c)) {
        const QRectF box = test::CachedGlyphBox(g);
        if (g.code >= Glyph::TrebleClef && g.code <= Glyph::PercussionClef2)
            add(Part::Clef, box, "clef glyph " + std::to_string(g.code));
        else if (g.code >= Glyph::Sharp && g.code <= Glyph::DoubleSharp)
            add(Part::Note, box, "accidental " + std::to_string(g.code));
    }
    for (const CanvasOp& op : c.ops()) {
        switch (op.kind) {
        case CanvasOp::Kind::Char: {
            const int code = op.text.isEmpty() ? 0 : MusicGlyphCode(op.font.name, op.text[0].unicode());
            if (!IsMusicFontName(op.font.name))
                break;
            if (code >= Glyph::TrebleClef && code <= Glyph::PercussionClef2)
                add(Part::Clef, test::MusicCharacterInk(op), "clef glyph " + std::to_string(code));
            else if (code >= Glyph::Sharp && code <= Glyph::DoubleSharp)
                add(Part::Note, test::MusicCharacterInk(op), "accidental " + std::to_string(code));
            else if (code == Glyph::TempoMark)
                add(Part::Tempo, test::MusicCharacterInk(op), "tempo glyph");
            break;
        }
        case CanvasOp::Kind::Text:
            if (IsMusicFontName(op.font.name)) {
                add(Part::Key, test::MusicCharacterInk(op), "key accidental");
            } else if (op.text == tempoText) {
                add(Part::Tempo, test::TextInk(op), "tempo number");
            } else if (op.at[0] > lineStart && !op.text.trimmed().isEmpty() &&
                       op.text.trimmed().toInt() > 0) {
                add(Part::Metre, test::TextInk(op), "metre" + op.text.toStdString());
            }
            break;
        case CanvasOp::Kind::MusicGlyph:
            if (const OutlineGlyph* g = MusicGlyphOutline(op.text.toStdString())) {
                const QRectF b = g->path.boundingRect();
                add(Part::Note,
                    QRectF(op.at[0] + b.left() * op.at[2], op.at[1] + b.top() * op.at[2], b.width() * op.at[2],
                           b.height() * op.at[2]),
                    op.text.toStdString());
            }
            break;
        case CanvasOp::Kind::Outline:
            add(Part::Note, QRectF(QPointF(op.at[0], op.at[1]), QPointF(op.at[2], op.at[3])), "beam");
            break;
        case CanvasOp::Kind::Line:
        case CanvasOp::Kind::PenLine: {
            const QRectF b = QRectF(QPointF(op.at[0], op.at[1]), QPointF(op.at[2], op.at[3])).normalized();
            const bool upright = b.width() < 1 && b.left() > lineStart + space && b.height() < 8 * space;
            const bool ledger = b.height() < 1 && b.width() < 3 * space;
            if (upright || ledger)
                add(Part::Note, b.adjusted(-7.5, -7.5, 7.5, 7.5), upright ? "stem" : "ledger line");
            break;
        }
        default:
            break;
        }
    }
    return out;
}

class StaffOpenings : public test::MarkDrawingTest {
protected:
    void SetUp() override
    {
        MarkDrawingTest::SetUp();
        InstallDrawingServices();
    }

    void note(long column, long row, long line, int accidental = 0)
    {
        ScoreCell& c = test::WriteCell(column, row, line, Sym::StaffNote);
        c.音符头 = 1;
        c.增减时线 = QuarterNote;
        c.升降记号 = static_cast<std::int16_t>(accidental);
    }

    // Two systems of a treble and a bass staff in voices of the notation
    // kind, the key and metre given, a chord with accidentals in `first`
    // and a high note after it on every line.
    void build(int kind, int keyCount, int beats, int unit, long first)
    {
        ResetScoreDefaults();
        test::SetUpDrawingDefaults();
        settings()[S::voicesPerSystem] = 2;
        for (int v = 0; v <= 32; ++v)
            tables().setNotationKind(v, v < 2 ? kind : 1);
        settings()[S::lastLineIndex] = 3;
        settings()[S::beatsPerBar] = static_cast<float>(beats);
        settings()[S::beatUnit] = static_cast<float>(unit);
        SectionRecord& start = tables().sections[0];
        start.beatsPerBar() = beats;
        start.beatUnit() = unit;
        start.tempo() = 100;
        test::ShowEveryLine();
        for (long line = 0; line < 4; ++line) {
            tables().lines[line].staffCount = 2;
            ScoreCell& key = test::WriteCell(grid().firstColumn(), Row::KeyCell, line, Sym::Key);
            key.音符头 = static_cast<std::uint8_t>(line % 2 == 0 ? ClefCode::Treble : ClefCode::Bass);
            key.升降记号 = static_cast<std::int16_t>(keyCount);
            // Low heads with flats and a double flat: a stem up over the staff.
            note(first, 24, line, Accidental::Flat);
            note(first, 26, line, Accidental::DoubleFlat);
            note(first, 28, line, Accidental::Sharp);
            // Far over the staff, under the tempo number.
            note(first + 1, 11, line, Accidental::Natural);
        }
        CalcLineExtents();
    }

    void zoomTo(double zoom)
    {
        ASSERT_TRUE(ZoomLayout(zoom));
        RecalcDigitMetrics();
    }

    // The whole score on the screen canvas, or on a page.
    const RecordingCanvas& draw(bool paper) { return test::DrawRecorded(paper, 4, canvas, page); }

    RecordingCanvas page{2.4, true};
};

TEST_F(StaffOpenings, ClefKeyMetreTempoAndFirstNotesKeepClear)
{
    struct Case {
        const char* name;
        int keyCount, beats, unit;
        long firstOffset;  // the chord's column after the first note column
    };
    // A MIDI import writes the first notes two columns after the first note
    // column in 4/4, one in 3/4 and in it in 2/4.
    const Case cases[] = {
        {"G major in 4/4", 1, 4, 4, 2},      {"G major in 2/4", 1, 2, 4, 0},
        {"seven flats in 3/4", -7, 3, 4, 1}, {"seven sharps in 12/8", 7, 12, 8, 0},
        {"C major in 4/4", 0, 4, 4, 0},
    };
    for (const Case& c : cases) {
        for (int kind : {5, 2}) {  // the key column fixed at the line's start, or not
            for (double zoom : {1.0, 0.5, 1.5, 2.0}) {
                for (bool paper : {false, true}) {
                    if (paper && zoom != 1)
                        continue;  // pages are drawn at zoom 1
                    const std::string where = std::string(c.name) + ", kind " + std::to_string(kind) + ", zoom " +
                                              std::to_string(zoom) + (paper ? ", on paper" : ", on the screen");
                    SCOPED_TRACE(where);
                    build(kind, c.keyCount, c.beats, c.unit, grid().firstNoteColumn() + c.firstOffset);
                    zoomTo(zoom);
                    const RecordingCanvas& drawn = draw(paper);
                    const double lineStart = ColumnToX(grid().firstColumn(), 0);
                    const std::vector<PartInk> inks = InksOf(drawn, lineStart, 100);
                    auto count = [&](Part p) { return static_cast<int>(test::CountOf(inks, partName(p))); };
                    ASSERT_EQ(count(Part::Clef), 4);
                    ASSERT_EQ(count(Part::Key), 4 * std::abs(c.keyCount));
                    ASSERT_EQ(count(Part::Metre), 4);  // the first system's two staves
                    ASSERT_EQ(count(Part::Tempo), 2);
                    ASSERT_GT(count(Part::Note), 4 * 8);
                    test::ExpectInksClear(inks, 10 * zoom, where);
                }
            }
        }
    }
}

// The staves of a system have their metres one above the other, and their
// key signatures begin together.
TEST_F(StaffOpenings, TheStavesOfASystemLineUp)
{
    build(5, 2, 4, 4, grid().firstNoteColumn());
    const RecordingCanvas& drawn = draw(false);
    std::vector<double> metreX, keyX;
    for (const CanvasOp& op : drawn.ops(CanvasOp::Kind::Text)) {
        if (IsMusicFontName(op.font.name))
            keyX.push_back(op.at[0]);
        else if (op.text == QStringLiteral(" 4"))
            metreX.push_back(op.at[0]);
    }
    ASSERT_EQ(metreX.size(), 4u);
    EXPECT_TRUE(std::all_of(metreX.begin(), metreX.end(), [&](double x) { return x == metreX[0]; }));
    ASSERT_EQ(keyX.size(), 8u);
    for (std::size_t k = 0; k < 2; ++k)  // treble and bass, each sign in turn
        for (std::size_t i = k; i < keyX.size(); i += 2)
            EXPECT_EQ(keyX[i], keyX[k]) << i;
}

// A numbered score has no staff opening: its columns stand where the
// opening zone alone puts them.
TEST_F(StaffOpenings, NumberedLinesKeepTheirColumns)
{
    build(1, 0, 4, 4, grid().firstNoteColumn());
    RedrawScore();
    std::vector<double> with;
    for (long column = grid().firstColumn(); column <= grid().lastColumn(); ++column)
        with.push_back(ColumnToX(column, 0));
    staffOpeningHook().leadOfSystem = nullptr;
    for (long column = grid().firstColumn(); column <= grid().lastColumn(); ++column)
        EXPECT_EQ(ColumnToX(column, 0), with[static_cast<std::size_t>(column - grid().firstColumn())]) << column;
    EXPECT_EQ(XToColumn(with[3], 0), grid().firstColumn() + 3);
}

}  // namespace
}  // namespace sonorel
