// The title block, the header of a numbered score and the line-start metre.

#include <gtest/gtest.h>

#include "marks/score_header_drawing.h"
#include "marks/time_signature.h"
#include "model/layout_coordinates.h"
#include "model/layout_values.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/text_codec.h"
#include "render/glyph_table.h"
#include "render/redraw_support.h"

namespace sonorel {
namespace {

class ScoreHeaderDrawing : public test::RedrawTest {
protected:
    void SetUp() override
    {
        test::RedrawTest::SetUp();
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

    const CanvasOp* printed(const QString& text) const
    {
        for (const CanvasOp& op : canvas.ops())
            if (op.kind == CanvasOp::Kind::Text && op.text == text)
                return &op;
        return nullptr;
    }
};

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
    const double bytes = static_cast<double>(encodeGb18030(h.scoreTitle).size());
    EXPECT_EQ(bytes, 11);
    EXPECT_NEAR(title.at[0], ColumnToX(27, 17) - 170 * bytes / 2, 1);
    EXPECT_EQ(title.font.name.toStdString(), h.font(1).name);
    EXPECT_EQ(title.font.size, h.font(1).size);
}

TEST_F(ScoreHeaderDrawing, TitleBlockStandsAboveTheFirstLineAtEveryZoom)
{
    ScoreHeader& h = scoreHeader();
    h.scoreTitle = "标题";
    h.composer = "作曲：张三";
    h.lyricist = "作词：李四";
    tables().sections[0].tempo() = 100;
    for (double zoom : {1.0, 1.5, 2.0, 3.0}) {
        SCOPED_TRACE(zoom);
        SetZoomScale(zoom);
        ApplyGridZoom();
        ApplyFontZoom();
        canvas.forget();
        DrawTitleBlock();
        const double title = printed("标题")->at[1], lyricist = printed("作词：李四")->at[1];
        const double composer = printed("作曲：张三")->at[1];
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
    EXPECT_DOUBLE_EQ(plain.glyphSize, h.font(FontSlotNo::Slot7).size * scale * 20 / 12);

    struct Case {
        const char* what;
        int slot;
        float size;
        double fontScale;
        double grows;
    };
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
        BuildGlyphCache();
        const Header now = drawn();
        EXPECT_NEAR(now.glyphSize, plain.glyphSize * c.grows, 1e-6);
        EXPECT_NEAR(now.keySize, plain.keySize * c.grows, 1e-6);
        EXPECT_NEAR(now.numberSize, plain.numberSize * c.grows, 1e-6);
        h.font(c.slot).size = kept;
        layoutValues().fontScale = scale;
    }
    BuildGlyphCache();
}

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

}  // namespace
}  // namespace sonorel
