// Curve tokens: the exact 33-character texts, field widths kept by the
// writer, malformed tokens rejected by the reader, other text of a cell kept
// when a token is written, reading ids and flipping curves in cells.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "marks/curve_cell.h"
#include "marks/curve_token.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/utf8_length.h"

namespace sonorel {
namespace {

std::size_t occurrences(const std::string& text, std::string_view what)
{
    std::size_t n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

TEST(CurveToken, WritersProduceTheExactTexts)
{
    const struct {
        std::string_view prefix;
        CurveFields fields;
        const char* expected;
    } cases[] = {
        // The slur defaults of the old-cell conversion.
        {CurvePrefix::SlurHead, {1, 'U', 5.95, 0.38, 0.33, 0.38}, "~圆滑头~0001~U~+5.95~0.38~+0.33~0.38"},
        // The first click of the two-click input, and the MIDI import's ties.
        {CurvePrefix::TieHead, {7, 'U', 0, 0, 0, 0}, "~延音头~0007~U~-0.00~0.00~-0.00~0.00"},
        {CurvePrefix::TieTail, {7, 'U', 0, 0, 0, 0}, "~延音尾~0007~U~-0.00~0.00~-0.00~0.00"},
        {CurvePrefix::TupletTail, {9999, 'X', -0.33, 1.5, 2.004, 9.99}, "~连音尾~9999~X~-0.33~1.50~+2.00~9.99"},
        {CurvePrefix::SlurTail, {12, 'S', -1.254, 0.126, 0.006, 0}, "~圆滑尾~0012~S~-1.25~0.13~+0.01~0.00"},
        // Values outside the field widths are kept within them.
        {CurvePrefix::SlurHead, {10000, 'U', 12.5, 10, -10, -1}, "~圆滑头~0001~U~+9.99~9.99~-9.99~0.00"},
        {CurvePrefix::SlurHead, {12345, 'U', 9.996, 9.996, -9.996, 0}, "~圆滑头~2346~U~+9.99~9.99~-9.99~0.00"},
        {CurvePrefix::SlurHead, {3, 'S', 0.004, 0, -0.004, 0}, "~圆滑头~0003~S~-0.00~0.00~-0.00~0.00"},
        {CurvePrefix::TieHead, {-4, 'Q', std::nan(""), std::numeric_limits<double>::infinity(), 0, 0},
         "~延音头~0000~U~-0.00~0.00~-0.00~0.00"},
    };
    for (const auto& c : cases) {
        std::string token = FormatCurveToken(c.prefix, c.fields);
        EXPECT_EQ(token, c.expected);
        EXPECT_EQ(Utf8CharacterCount(token), static_cast<std::size_t>(CurveTokenCharacters)) << token;
        EXPECT_EQ(token.size(), 39u) << "four-character prefix of 10 bytes, then 29 ASCII bytes";
    }
}

TEST(CurveToken, BuildingATieHeadWithDefaultsMatchesTheMidiImportForm)
{
    CurveFields f;
    f.id = 1;
    f.direction = 0;  // empty direction
    EXPECT_EQ(BuildCurveToken("", CurvePrefix::TieHead, f), "~延音头~0001~U~-0.00~0.00~-0.00~0.00");
}

TEST(CurveToken, ParsingReadsTheFieldsOfWellFormedTokens)
{
    CurveFields f;
    ASSERT_TRUE(ParseCurveToken("~延音头~0007~U~-0.00~0.00~-0.00~0.00", CurvePrefix::TieHead, f));
    EXPECT_EQ(f, (CurveFields{7, 'U', 0, 0, 0, 0}));

    // A token anywhere in the text, after other text and other tokens.
    const std::string text = "p~延音尾~0003~U~-0.00~0.00~-0.00~0.00~圆滑头~0012~S~+5.95~0.38~-0.33~1.00tail";
    ASSERT_TRUE(ParseCurveToken(text, CurvePrefix::SlurHead, f));
    EXPECT_EQ(f.id, 12);
    EXPECT_EQ(f.direction, 'S');
    EXPECT_DOUBLE_EQ(f.a1, 5.95);
    EXPECT_DOUBLE_EQ(f.r1, 0.38);
    EXPECT_DOUBLE_EQ(f.a2, -0.33);
    EXPECT_DOUBLE_EQ(f.r2, 1.0);
}

TEST(CurveToken, OutArgumentsKeepTheirValuesUnlessATokenIsUsable)
{
    const CurveFields given{42, 'X', 1, 2, 3, 4};
    const struct {
        const char* text;
        bool found;
    } cases[] = {
        {"", false},
        {"~圆滑尾~0001~U~+5.95~0.38~+0.33~0.38 some text", false},  // another kind
        {"~圆滑头~0000~U~+5.95~0.38~+0.33~0.38", true},             // id 0
        {"~圆滑头~0001~U~+5.95~0.38~+0.33", true},                  // cut short
        {"~圆滑头~10000~U~+5.95~0.38~+0.33~0.38", true},            // five-digit id
        {"~圆滑头~0001~U~+12.00~0.38~+0.33~0.38", true},            // angle of 10 or more
        {"~圆滑头~0001~U~+5.95~10.38~+0.33~0.38", true},            // ratio of 10 or more
        {"~圆滑头~0001~U~+5.95~0.38~+0.33~10.00", true},            // last ratio too wide
        {"~圆滑头~0001~~~+5.95~0.38~+0.33~0.38", true},             // no direction
        {"~圆滑头~00a1~U~+5.95~0.38~+0.33~0.38", true},             // not digits
        {"~圆滑头~0001~U~5.950~0.38~+0.33~0.38", true},             // angle without sign
    };
    for (const auto& c : cases) {
        CurveFields f = given;
        EXPECT_EQ(ParseCurveToken(c.text, CurvePrefix::SlurHead, f), c.found) << c.text;
        EXPECT_EQ(f, given) << c.text;
        EXPECT_FALSE(FindCurveToken(c.text, CurvePrefix::SlurHead).has_value()) << c.text;
    }
}

TEST(CurveToken, BuildingReplacesOnlyTheTokenOfTheSameKind)
{
    const std::string tieTail = "~延音尾~0003~U~-0.00~0.00~-0.00~0.00";
    const std::string oldHead = "~延音头~0004~U~-0.00~0.00~-0.00~0.00";
    const std::string newHead = "~延音头~0004~S~+1.00~0.50~-1.00~0.50";
    const CurveFields newFields{4, 'S', 1, 0.5, -1, 0.5};
    const struct {
        std::string before, after;
    } cases[] = {
        // The tail of one tie and the head of the next on the same note.
        {tieTail, tieTail + newHead},
        {tieTail + oldHead, tieTail + newHead},
        {oldHead + tieTail, newHead + tieTail},
        // Free text before and after stays.
        {"注" + oldHead + "尾", "注" + newHead + "尾"},
        // A foreign token with an overlong id is replaced whole, leaving no remains.
        {"~延音头~10004~U~+12.00~0.00~-0.00~0.00" + tieTail, newHead + tieTail},
        // Without the usual shape only the prefix goes; the rest stays as text.
        {"~延音头 x", newHead + " x"},
    };
    for (const auto& c : cases) {
        std::string result = BuildCurveToken(c.before, CurvePrefix::TieHead, newFields);
        EXPECT_EQ(result, c.after) << c.before;
        EXPECT_EQ(occurrences(result, CurvePrefix::TieHead), 1u) << c.before;
    }
}

TEST(CurveToken, TokenIdIsThatOfTheLastKindInReadOrder)
{
    const struct {
        const char* text;
        int id;
    } cases[] = {
        {"", 0},
        {"no token", 0},
        {"~延音尾~0003~U~-0.00~0.00~-0.00~0.00~延音头~0004~U~-0.00~0.00~-0.00~0.00", 3},
        {"~连音头~0020~U~-0.00~0.00~-0.00~0.00~圆滑头~0005~U~-0.00~0.00~-0.00~0.00", 20},
        {"~圆滑头~0005~U~-0.00~0.00~-0.00~0.00~圆滑尾~0000~U~-0.00~0.00~-0.00~0.00", 5},
        {"~圆滑头~0005~U~-0.00~0.00~-0.00~0.00~延音尾~10003~U~-0.00~0.00~-0.00~0.00", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurveTokenId(c.text), c.id) << c.text;
}

TEST(CurveToken, NewIdsCountUpAndWrapAfterFourDigits)
{
    ScoreHeader& h = scoreHeader();
    h.curveIdCounter = 0;
    EXPECT_EQ(NextCurveId(), 1);
    EXPECT_EQ(NextCurveId(), 2);
    EXPECT_EQ(h.curveIdCounter, 2);
    h.curveIdCounter = 9998;
    EXPECT_EQ(NextCurveId(), 9999);
    EXPECT_EQ(NextCurveId(), 1);
}

class CurveCellTest : public ::testing::Test {
protected:
    ScoreCell& cell(int row) { return grid().at(10, row, 0); }
};

TEST_F(CurveCellTest, ReadCurveTokensOfACell)
{
    cell(25).文本串 = "~延音尾~0003~U~-0.00~0.00~-0.00~0.00~延音头~0004~U~-0.00~0.00~-0.00~0.00";
    EXPECT_EQ(ReadCurveTokens(10, 25, 0), 3);
    EXPECT_EQ(ReadCurveTokens(11, 25, 0), 0);
    EXPECT_EQ(ReadCurveTokens(10, 25, 5000), 0) << "outside the grid";
}

TEST_F(CurveCellTest, FlippingATieTurnsItsSideAndNegatesItsAngles)
{
    cell(25).文本串 = "~延音头~0004~U~+0.50~0.38~-0.25~0.40";
    FlipCurveDirection(10, 25, 0);
    EXPECT_EQ(cell(25).文本串.str(), "~延音头~0004~S~-0.50~0.38~+0.25~0.40");
    FlipCurveDirection(10, 25, 0);
    EXPECT_EQ(cell(25).文本串.str(), "~延音头~0004~X~+0.50~0.38~-0.25~0.40");
    FlipCurveDirection(10, 25, 0);
    EXPECT_EQ(cell(25).文本串.str(), "~延音头~0004~S~-0.50~0.38~+0.25~0.40");

    cell(20).文本串 = "~延音尾~0004~U~-0.00~0.00~-0.00~0.00";
    FlipCurveDirection(10, 20, 0);
    EXPECT_EQ(cell(20).文本串.str(), "~延音尾~0004~X~-0.00~0.00~-0.00~0.00") << "automatic above row 23 flips below";
}

TEST_F(CurveCellTest, FlippingASlurOnlyNegatesItsAngles)
{
    cell(23).文本串 = "~圆滑头~0009~U~+5.95~0.38~+0.33~0.38";
    FlipCurveDirection(10, 23, 0);
    EXPECT_EQ(cell(23).文本串.str(), "~圆滑头~0009~U~-5.95~0.38~-0.33~0.38");
}

TEST_F(CurveCellTest, FlippingWorksOnTheLastKindAndKeepsTheOtherTokens)
{
    const std::string head = "~延音头~0004~U~-0.00~0.00~-0.00~0.00";
    cell(25).文本串 = "~延音尾~0003~U~+1.00~0.38~-0.33~0.38" + head;
    FlipCurveDirection(10, 25, 0);
    EXPECT_EQ(cell(25).文本串.str(), "~延音尾~0003~S~-1.00~0.38~+0.33~0.38" + head);
}

TEST_F(CurveCellTest, FlippingACellWithoutAUsableTokenChangesNothing)
{
    for (const char* text : {"", "some text", "~延音头~10004~U~-0.00~0.00~-0.00~0.00", "~延音头~0000~U~-0.00~0.00~-0.00~0.00"}) {
        cell(25).文本串 = text;
        FlipCurveDirection(10, 25, 0);
        EXPECT_EQ(cell(25).文本串.str(), text);
    }
    FlipCurveDirection(10, 25, 5000);  // outside the grid: nothing to do
}

}  // namespace
}  // namespace sonorel
