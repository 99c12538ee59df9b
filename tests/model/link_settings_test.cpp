// "links.ini" and the web items it turns on.

#include <gtest/gtest.h>

#include "model/link_settings.h"
#include "model/web_links.h"

namespace sonorel {
namespace {

TEST(LinkSettings, ReadsAddressesAndProgramsWithTheirArguments)
{
    // Lines may end in CRLF or in a bare LF, and a line starting with "#" is skipped. Every field
    // is quoted, so a program path may hold a space. Arguments are kept exactly as written, shell
    // characters included, and the argument's non-UTF-8 bytes are expected back as UTF-8 text.
    const LinkSettings s = ParseLinkSettings(
        "\"tips\",\"https://example.org/sonorel/tips.txt\"\r\n"
        "# the site\r\n"
        "\"site\",\"https://example.org/sonorel/\"\n"
        "\"site2\",\"https://mirror.example.org/x/y\"\r\n"
        "\"staff\",\"/usr/bin/staff editor\",\"--new\",\"a b; $(rm -rf x) \xa1\xb0q\xa1\xb1\"\r\n"
        "\"piano\",\"/opt/piano\"\r\n");
    EXPECT_TRUE(s.problems.empty());
    EXPECT_EQ(s.tipsAddress, "https://example.org/sonorel/tips.txt");
    EXPECT_EQ(s.siteAddress, "https://example.org/sonorel/");
    EXPECT_EQ(s.secondSiteAddress, "https://mirror.example.org/x/y");
    EXPECT_EQ(s.staffProgram.path, "/usr/bin/staff editor");
    EXPECT_EQ(s.staffProgram.arguments, (std::vector<std::string>{"--new", "a b; $(rm -rf x) “q”"}));
    EXPECT_EQ(s.pianoProgram.path, "/opt/piano");
    EXPECT_TRUE(s.pianoProgram.arguments.empty());
    // A file saved by a UTF-8 editor reads the same.
    const LinkSettings u = ParseLinkSettings("\"piano\",\"/opt/钢琴\",\"小 星星\"\n");
    EXPECT_TRUE(u.problems.empty());
    EXPECT_EQ(u.pianoProgram.path, "/opt/钢琴");
    EXPECT_EQ(u.pianoProgram.arguments, (std::vector<std::string>{"小 星星"}));
}

TEST(LinkSettings, WhatDoesNotCountIsUnsetAndListed)
{
    struct Case {
        const char* text;
        int problems;
    };
    // Each of these lines gives one problem and sets nothing: a site that is not https, a missing
    // host, a user and password in the address, an ftp tips address, a program without an absolute
    // path, an empty program, unquoted fields, an unknown key and an unclosed quote. Empty text
    // gives no problems.
    const Case cases[] = {
        {"\"site\",\"http://example.org/\"", 1},
        {"\"site\",\"https:///nohost\"", 1},
        {"\"site\",\"https://user:pw@example.org/\"", 1},
        {"\"tips\",\"ftp://example.org/t\"", 1},
        {"\"staff\",\"staff-editor\"", 1},
        {"\"piano\",\"\"", 1},
        {"site,https://example.org/", 1},
        {"\"colour\",\"red\"", 1},
        {"\"site\",\"https://example.org/", 1},
        {"", 0},
    };
    for (const Case& c : cases) {
        const LinkSettings s = ParseLinkSettings(c.text);
        EXPECT_EQ(static_cast<int>(s.problems.size()), c.problems) << c.text;
        EXPECT_TRUE(s.siteAddress.empty() && s.tipsAddress.empty()) << c.text;
        EXPECT_FALSE(s.staffProgram.configured() || s.pianoProgram.configured()) << c.text;
    }
}

TEST(WebLinks, SettingsDecideShownEnabledAndTheAddress)
{
    struct Case {
        const char* what;
        std::string site, site2;
        // per item in table order: shown, enabled, address
        std::vector<std::tuple<bool, bool, std::string>> items;
    };
    // There are eight items in webItems() order. The first shows the site itself; the second shows
    // only the root of the second site, so its path and query are dropped. The other six join the
    // base site and a page name, adding a "/" only when the base lacks one.
    const Case cases[] = {
        {"none", "", "",
         {{true, false, ""}, {false, false, ""}, {false, false, ""}, {false, false, ""}, {false, false, ""},
          {false, false, ""}, {true, false, ""}, {true, false, ""}}},
        {"base only", "https://example.org/sonorel", "",
         {{true, true, "https://example.org/sonorel"},
          {false, false, ""},
          {true, true, "https://example.org/sonorel/chat.htm"},
          {true, true, "https://example.org/sonorel/luntan1.htm"},
          {true, true, "https://example.org/sonorel/luntan2.htm"},
          {true, true, "https://example.org/sonorel/xzxb.htm"},
          {true, true, "https://example.org/sonorel/download.htm"},
          {true, true, "https://example.org/sonorel/upload.htm"}}},
        {"both", "https://example.org/", "https://mirror.example.org/a/b?c",
         {{true, true, "https://example.org/"},
          {true, true, "https://mirror.example.org/"},
          {true, true, "https://example.org/chat.htm"},
          {true, true, "https://example.org/luntan1.htm"},
          {true, true, "https://example.org/luntan2.htm"},
          {true, true, "https://example.org/xzxb.htm"},
          {true, true, "https://example.org/download.htm"},
          {true, true, "https://example.org/upload.htm"}}},
        {"http", "http://example.org/", "http://mirror.example.org/",
         {{true, false, ""}, {false, false, ""}, {false, false, ""}, {false, false, ""}, {false, false, ""},
          {false, false, ""}, {true, false, ""}, {true, false, ""}}},
        {"garbage", "\x01garbage", "::",
         {{true, false, ""}, {false, false, ""}, {false, false, ""}, {false, false, ""}, {false, false, ""},
          {false, false, ""}, {true, false, ""}, {true, false, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkSettings s;
        s.siteAddress = c.site;
        s.secondSiteAddress = c.site2;
        // Guards the per-item loop: the case table must list exactly as many items as webItems()
        // holds.
        ASSERT_EQ(webItems().size(), c.items.size());
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            const WebItemState st = webItemState(s, webItems()[i]);
            EXPECT_EQ(st.shown, std::get<0>(c.items[i])) << webItems()[i].item;
            EXPECT_EQ(st.enabled, std::get<1>(c.items[i])) << webItems()[i].item;
            EXPECT_EQ(st.address, std::get<2>(c.items[i])) << webItems()[i].item;
        }
    }
}

}  // namespace
}  // namespace sonorel
