// The layout centre's texts, in the order they are set, with their exact
// characters (a narrow "(" and a full-width "）" in Label16).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "uitext/page_setup_texts.h"

namespace sonorel {
namespace {

TEST(PageSetupTextsTest, CaptionAndControlsInOrder)
{
    const WindowTexts t = SetTextsPageSetup();
    EXPECT_EQ(t.caption, "页面设置");
    // The order of this list is checked entry by entry, not as a set.
    const std::vector<std::pair<std::string, QString>> expected = {
        {"Check1_11", "不自动显示节拍变化"}, {"Command10_1", "歌词字体"}, {"Command10_2", "简谱音符设置"},
        {"Command2", "打 印"}, {"Check1_10", "过滤空小节线"}, {"Command1", "刷 新"},
        {"Option1_1", "按16K幅面排版"}, {"Option1_0", "按A4幅面排版"}, {"Check1_5", "打印页码"},
        {"Command10_0", "标题字体9"}, {"Command11", "歌词字体9"}, {"Command12", "音符字体15"},
        {"Check13", "每页十六行"}, {"Check1_4", "显示节拍"}, {"Check1_9", "显示调性"},
        {"Check1_8", "显示速度"}, {"Check1_3", "不显示小节序号"}, {"Check1_2", "自动显示音色"},
        {"Check1_1", "显示行数"}, {"Check1_6", "显示曲名"}, {"Check1_7", "显示词曲作者"},
        {"Check1_0", "显示歌词"}, {"Label19", "首行缩进"}, {"Label18", "增时线间距"},
        {"Label16", "歌词间距调整(可调节音符横向间距）"}, {"Label14", "题头纵横移动"},
        {"Label6", "歌词纵横调整"}, {"Label4", "曲名纵横移动"}, {"Label2", "整体纵横移动"},
        {"Label1", "行距调整"},
    };
    // ASSERT stops the test on a count mismatch, so the index loop and the controls[24] lookup
    // stay in range.
    ASSERT_EQ(t.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t.controls[i].control, expected[i].first);
        EXPECT_EQ(t.controls[i].text, expected[i].second) << expected[i].first;
    }
    // Index 24 is the Label16 entry in the expected list.
    const QString label16 = t.controls[24].text;
    EXPECT_TRUE(label16.contains(QChar(u'(')));
    // 0xFF09 is the code point of the full-width closing parenthesis.
    EXPECT_TRUE(label16.endsWith(QChar(0xFF09)));
}

}  // namespace
}  // namespace sonorel
