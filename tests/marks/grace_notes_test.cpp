// Grace notes: the small digits, their underlines and octave dots, and the
// hook to the main note.

#include "marks/grace_digits.h"
#include "marks/grace_notes.h"
#include "marks/mark_test_support.h"
#include "render/glyph_cache.h"
#include "render/glyph_table.h"

namespace sonorel {
namespace {

constexpr long C = 20;  // the grace mark's column

// Each case calls canvas.forget() before drawing, so only that case's operations are checked.
class GraceNotes : public test::MarkDrawingTest {
protected:
    // lastSlot indexes the last degree. Each note carries its degree narrowed to a byte,
    // Sym::JianpuNote, the mark type and the upper type.
    static GraceDigitRow row(int kind, std::vector<int> degrees, int markType = 0, int upperType = 0)
    {
        GraceDigitRow r;
        r.kind = kind;
        r.lastSlot = static_cast<int>(degrees.size()) - 1;
        for (std::size_t i = 0; i < degrees.size(); ++i)
            r.notes[i] = {static_cast<std::uint8_t>(degrees[i]), Sym::JianpuNote, static_cast<std::uint8_t>(markType),
                          upperType};
        return r;
    }

    // Centres of the small digits drawn, as columns.
    std::vector<double> digitColumns()
    {
        std::vector<double> out;
        // Each text is measured in its own font and size, and its vertical centre must sit on row
        // 18.5 within 0.5. Its horizontal centre is then turned back into a column.
        for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Text)) {
            canvas.setFontName(op.font.name);
            canvas.setFontSize(op.font.size);
            const double w = canvas.textWidth(op.text);
            EXPECT_NEAR(op.at[1] + canvas.textHeight(op.text) / 2, y(18.5), 0.5);
            out.push_back(test::ColumnAt(op.at[0] + w / 2, 0));
        }
        return out;
    }

    // Returns a quarter of the cached underline glyph's width; the hook's x is moved right by it.
    double hookShift() const
    {
        return static_cast<double>(glyphCache().rect(Glyph::GraceUnderline).width) / 4;
    }
};

TEST_F(GraceNotes, DigitsStandBeforeOrAfterTheMainNote)
{
    struct Case {
        int kind;
        std::vector<double> columns;
    };
    // Kind 2 sets the digits before C, from 1.7 to 0.8 columns left, and kind 1 after it, from 0.9
    // to 1.8 right, each 0.45 apart. The degrees 1, 2 and 4 come out as the digits 1, 2 and 3.
    for (const Case& c : {Case{2, {C - 1.7, C - 1.25, C - 0.8}}, Case{1, {C + 0.9, C + 1.35, C + 1.8}}}) {
        SCOPED_TRACE(c.kind);
        canvas.forget();
        DrawGraceDigits(row(c.kind, {1, 2, 4}), C, 20, 0);
        const auto got = digitColumns();
        ASSERT_EQ(got.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], c.columns[k], 0.02);
        EXPECT_EQ(texts(), (std::vector<QString>{"1", "2", "3"}));
    }
}

TEST_F(GraceNotes, UnderlinesAndLowOctaveDotsSetWhereTheHookBegins)
{
    struct Case {
        const char* name;
        std::vector<int> degrees;
        long markRow;
        int markType, upperType;
        int underlines;
        double hookTopRow;
    };
    // A mark off row 20 draws no underlines even for a sixteenth. Dots below push the hook's top
    // down from row 20 to 21.5 or 22.
    const Case cases[] = {
        {"no notes: the hook only", {0}, 20, Sym::Dur8th, 0, 0, 23},
        {"off row 20: no underlines", {1, 2}, 19, Sym::Dur16th, 0, 0, 23},
        {"one underline", {1}, 20, Sym::Dur8th, 0, 1, 20},
        {"two underlines and a dot below", {1}, 20, Sym::Dur16th, Sym::OctaveDown1, 2, 21.5},
        {"three underlines and two dots below", {1}, 20, Sym::Dur32nd, Sym::OctaveDown2, 3, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.forget();
        DrawGraceDigits(row(2, c.degrees, c.markType, c.upperType), C, c.markRow, 0);
        auto lines = penLines();
        // A first degree of 0 means no notes, so n is 0. Each note gets the case's underline
        // count, and the hook is the last pen line.
        const int n = c.degrees[0] == 0 ? 0 : static_cast<int>(c.degrees.size());
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.underlines * n + 1));
        const CanvasOp hook = lines.back();
        // The hook's x backs off from C by half the digits' width (0.45 per note) plus 0.6: for
        // one note that is C - 0.825. The hook shift is then added and the sum rounded.
        const double x1 = std::round(x(C - 0.45 * n / 2 - 0.6) + hookShift());
        // The hook runs straight for half the drop to row 23 and bends for the rest. With its top
        // on row 23, h is 0 and no arc is drawn.
        const double h = (y(23) - y(c.hookTopRow)) / 2;
        EXPECT_EQ(hook.at, (std::vector<double>{x1, y(c.hookTopRow), x1, y(23) - h}));
        const auto bend = arcs();
        ASSERT_EQ(bend.size(), h > 0 ? 1u : 0u);
        if (h > 0) {
            // The arc's centre is h right of the hook and h above row 23, with radius h, running
            // from π to 3π/2.
            EXPECT_EQ(bend[0].at, (std::vector<double>{x1 + h, y(23) - h, h}));
            EXPECT_NEAR(*bend[0].circle.start, 3.14159, 1e-5);  // left, round to the bottom
            EXPECT_NEAR(*bend[0].circle.end, 4.712385, 1e-5);
        }
    }
}

TEST_F(GraceNotes, OctaveDotsAboveAndBelowTheDigits)
{
    struct Case {
        int upperType;
        std::vector<double> rows;
    };
    const Case cases[] = {
        {Sym::OctaveUp2, {17, 16}}, {Sym::OctaveUp1, {17}}, {Sym::OctaveDown1, {21}}, {Sym::OctaveDown2, {21, 22}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upperType);
        canvas.forget();
        DrawGraceDigits(row(1, {8}, 0, c.upperType), C, 20, 0);
        std::vector<double> rows;
        for (const CanvasOp& op : canvas.ops(CanvasOp::Kind::Text)) {
            if (op.text != QString(QChar(Glyph::OctaveDot)))
                continue;
            canvas.setFontName(op.font.name);
            canvas.setFontSize(op.font.size);
            const double centreY = op.at[1] + canvas.textHeight(op.text) / 2;
            // A dot's row is its centre's distance from row 23 in row steps, rounded. Every dot
            // found must stand at column C + 1.1.
            rows.push_back(std::round((centreY - y(23)) / rowStep() + 23));
            EXPECT_NEAR(test::ColumnAt(op.at[0] + canvas.textWidth(op.text) / 2, 0), C + 1.1, 0.02);
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(GraceNotes, ADegreeThatIsNoSingleNoteDrawsNoDigit)
{
    // Of the degrees 3 and 16, only 16 yields a digit (5); 3 draws nothing.
    DrawGraceDigits(row(1, {3, 16}), C, 20, 0);
    EXPECT_EQ(texts(), std::vector<QString>{"5"});
}

}  // namespace
}  // namespace sonorel
