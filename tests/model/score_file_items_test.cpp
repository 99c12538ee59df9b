// The item encoding of the program's text files: splitting items, typed
// reads with their checks, and the written form of numbers and texts.

#include <gtest/gtest.h>

#include <climits>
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

TEST(ScoreFileItems, WholeItemsEndAtEverySeparatorWhateverTheirForm)
{
    // Each item is followed by the item 9: the whole read must stop at its
    // separator (or at the end) in every form, plain digits or not.
    struct Case {
        const char* text;
        long long lo, hi;
        long long value;  // -99: the read is refused
    } cases[] = {
        {"12,9", 0, 255, 12},
        {"12\r\n9", 0, 255, 12},
        {"12\r9", 0, 255, 12},
        {"12\n9", 0, 255, 12},
        {"-0,9", -5, 5, 0},
        {"007,9", 0, 255, 7},
        {"-32768,9", INT16_MIN, INT16_MAX, -32768},
        {"123456789012345,9", 0, INT64_MAX, 123456789012345},
        {"1234567890123456,9", 0, INT64_MAX, 1234567890123456},
        {" 12 ,9", 0, 255, 12},
        {"1e2,9", 0, 255, 100},
        {"12.5,9", 0, 255, 12},
        {"\"12\",9", 0, 255, 12},
        {",9", 0, 255, 0},
        {"256,9", 0, 255, -99},
        {"-1,9", 0, 255, -99},
        {"-,9", -5, 5, -99},
        {"12a,9", 0, 255, -99},
    };
    for (const Case& c : cases) {
        ItemReader in(c.text);
        if (c.value == -99) {
            EXPECT_THROW(in.readWhole("x", c.lo, c.hi), ItemError) << c.text;
        } else {
            EXPECT_EQ(in.readWhole("x", c.lo, c.hi), c.value) << c.text;
            EXPECT_EQ(in.readWhole("x", 0, 255), 9) << c.text;
            EXPECT_TRUE(in.atEnd()) << c.text;
        }
    }
    ItemReader last("5");
    EXPECT_EQ(last.readByte("x"), 5);
    EXPECT_TRUE(last.atEnd());
    EXPECT_THROW(last.readByte("x"), ItemError);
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
    // Singles and lists of wholes write as their one-item forms do.
    for (float v : {100.0f, -3.0f, 1234567.0f, 9999999.0f, 16777216.0f, 0.0f, -0.0f, 0.375f, -1e7f}) {
        ItemWriter one;
        one.whole(1).single(v).end();
        EXPECT_EQ(one.bytes(), "1," + formatSingle(v) + "\r\n") << v;
    }
    std::vector<long long> many(40);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = (i % 2 ? -1 : 1) * static_cast<long long>(i * i * i * i * i * i * i * i * i * i * i);
    many[5] = INT64_MIN;
    ItemWriter each, list;
    each.whole(7);
    list.whole(7);
    for (long long v : many)
        each.whole(v);
    list.wholes({many[0], many[1], many[2], many[3], many[4], many[5], many[6], many[7], many[8], many[9],
                 many[10], many[11], many[12], many[13], many[14], many[15], many[16], many[17], many[18],
                 many[19], many[20], many[21], many[22], many[23], many[24], many[25], many[26], many[27],
                 many[28], many[29], many[30], many[31], many[32], many[33], many[34], many[35], many[36],
                 many[37], many[38], many[39]});
    EXPECT_EQ(list.bytes(), each.bytes());
    ItemWriter fresh;
    fresh.wholes({1, 2}).end();
    EXPECT_EQ(fresh.bytes(), "1,2\r\n");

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
