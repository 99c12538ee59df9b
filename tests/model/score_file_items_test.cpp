// The item encoding of the program's text files: splitting items, typed
// reads with their checks, and the written form of numbers and texts.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/score_file_items.h"
#include "platform/text_codec.h"

namespace sonorel {
namespace {

std::vector<std::pair<std::string, bool>> items(std::string_view bytes)
{
    ItemReader in(bytes);
    std::vector<std::pair<std::string, bool>> out;
    while (!in.atEnd()) {
        Item i = in.next();
        out.emplace_back(std::string(i.text), i.quoted);
    }
    return out;
}

TEST(ScoreFileItems, ItemsRunToCommaLineEndOrClosingQuote)
{
    using V = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(items("1,  2 ,\"a,b\"\r\n"), (V{{"1", false}, {"2", false}, {"a,b", true}}));
    // A quoted item runs over line ends; line breaks themselves do not matter.
    EXPECT_EQ(items("\"x\r\ny\"\r\n3\n4\r5"),
              (V{{"x\r\ny", true}, {"3", false}, {"4", false}, {"5", false}}));
    // An empty line is an empty item; so is nothing after a trailing comma.
    EXPECT_EQ(items("\r\n7\r\n"), (V{{"", false}, {"7", false}}));
    ItemReader trailing("1,2,\r\n");
    trailing.next();
    trailing.next();
    EXPECT_EQ(trailing.next().text, "");
    EXPECT_TRUE(trailing.atEnd());
    // Text after a closing quote, up to the next separator, is passed over.
    EXPECT_EQ(items("\"A \"B\" C\",9\r\n"), (V{{"A ", true}, {"9", false}}));
}

TEST(ScoreFileItems, TypedReadsCheckTheirValues)
{
    ItemReader in(".375,-3,1.5E+08,,255,255.4,\"12\",1e39,abc,256,-1,40000,5.5,6.5\r\n");
    EXPECT_EQ(in.readSingle("x"), 0.375f);
    EXPECT_EQ(in.readSingle("x"), -3.0f);
    EXPECT_EQ(in.readSingle("x"), 1.5e8f);
    EXPECT_EQ(in.readLong("x"), 0);  // an empty item reads as 0
    EXPECT_EQ(in.readByte("x"), 255);
    EXPECT_EQ(in.readByte("x"), 255);  // rounded
    EXPECT_EQ(in.readLong("x"), 12);
    EXPECT_THROW(in.readSingle("x"), ItemError);  // beyond a Single
    EXPECT_THROW(in.readLong("x"), ItemError);    // not a number
    EXPECT_THROW(in.readByte("x"), ItemError);
    EXPECT_THROW(in.readByte("x"), ItemError);
    EXPECT_THROW(in.readInteger("x"), ItemError);
    EXPECT_EQ(in.readLong("x"), 6);  // halves go to the even neighbour
    EXPECT_EQ(in.readLong("x"), 6);
    EXPECT_TRUE(in.atEnd());
    EXPECT_THROW(in.next(), ItemError);
}

TEST(ScoreFileItems, ErrorsNameTheTextLine)
{
    ItemReader in("1\r\n2\r\n\"open");
    in.next();
    in.next();
    try {
        in.next();
        FAIL() << "an unterminated quote must not read";
    } catch (const ItemError& e) {
        EXPECT_NE(std::string(e.what()).find("第 3 行"), std::string::npos) << e.what();
    }
}

TEST(ScoreFileItems, NumbersThatAreNotDecimalTextAreRefused)
{
    for (const char* text : {"nan", "inf", "-inf", "0x10", "1e", ".", "-", "1.2.3", "+-1", "1 2"}) {
        double v = 0;
        EXPECT_FALSE(parseDecimal(text, v)) << text;
    }
    double v = 0;
    EXPECT_TRUE(parseDecimal("+.5e1", v));
    EXPECT_EQ(v, 5.0);
}

TEST(ScoreFileItems, SinglesUseTheClassicTextAndReadBackExactly)
{
    struct Case {
        float v;
        const char* text;
    } cases[] = {
        {100, "100"},       {1.5f, "1.5"},   {-3, "-3"},         {0.375f, ".375"},
        {-0.5f, "-.5"},     {0.875f, ".875"}, {0, "0"},          {-0.0f, "0"},
        {1.5e8f, "1.5E+08"}, {1e-6f, "1E-06"}, {0.1f, ".1"},     {1234567, "1234567"},
        {16777216, "1.6777216E+07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatSingle(c.v), c.text) << c.v;

    // Every text reads back to the very same Single.
    for (float v : {0.1f, 1.0f / 3, 3.14159274f, 1e-30f, 3.4e38f, -7.0e-5f, 16777217.0f, 0.3f,
                    std::numeric_limits<float>::denorm_min() * 1e6f}) {
        const std::string text = formatSingle(v);
        ItemReader in(text);
        EXPECT_EQ(in.readSingle("x"), v) << text;
    }
    EXPECT_EQ(formatSingle(std::nanf("")), "0");
}

TEST(ScoreFileItems, WriterSeparatesStatementsAndQuotesTexts)
{
    ItemWriter w;
    w.string("jianpuDaz#6.0").end();
    w.string("a").whole(-2).single(0.375f).empty().end();
    w.whole(1);
    w.endOpen();
    w.whole(2);
    w.endOpen();
    w.whole(7).end();
    w.empty().end();
    EXPECT_EQ(w.bytes(), "\"jianpuDaz#6.0\"\r\n\"a\",-2,.375,\r\n1,2,7\r\n\r\n");
}

TEST(ScoreFileItems, AQuoteInsideATextIsStoredAsTheFullWidthQuote)
{
    ItemWriter w;
    w.string("他说\"好\"").whole(5).end();
    EXPECT_EQ(w.bytes(), encodeGb18030("\"他说＂好＂\",5\r\n"));
    ItemReader in(w.bytes());
    EXPECT_EQ(in.readString(), "他说＂好＂");
    EXPECT_EQ(in.readLong("x"), 5);
}

}  // namespace
}  // namespace sonorel
