// The texts of the settings dialog and the two playback dialogs.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "uitext/settings_texts.h"

namespace sonorel {
namespace {

// Flattens a window's control list into a map keyed by control name, so the comparisons below
// ignore the order in which controls appear.
std::map<std::string, QString> byControl(const WindowTexts& t)
{
    std::map<std::string, QString> m;
    for (const ControlText& c : t.controls)
        m[c.control] = c.text;  // the last text of a control wins
    return m;
}

TEST(SettingsTextsTest, SettingsDialog)
{
    const WindowTexts t = SetTextsSettings();
    EXPECT_EQ(t.caption, "设   置  与  信  息");
    const std::map<std::string, QString> expected = {
        {"Check4", "同音组小节线不相连"}, {"Command7", "向右"}, {"Command6_0", "向左"},
        {"Command5", "清除"}, {"Command3", "生效"}, {"Command2", "消除余音"}, {"Command1", "返回主系统"},
        {"SSPanel4_3", "声    部    设     置"}, {"SSPanel4_2", "作 用 到 小 节"},
        {"SSPanel4_1", "声 部 音 量"}, {"SSPanel4_0", "节 拍 强 度"},
        {"Label18_0", "乐器分组一"}, {"Label16_0", "钢琴类连谱"}, {"Label20_0", "乐器分组二"},
        {"Label20_1", "乐器分组二"}, {"Label16_1", "钢琴类连谱"}, {"Label18_1", "乐器分组一"},
        {"Label5", "节拍"}, {"Label4", "节拍"}, {"Label3", "高度"}, {"Label2", "音量"}, {"Label1", "速度"},
    };
    // Starts from the fixed entries, then adds sixteen controls, numbered 0 to 15, for each of
    // three indexed families, giving 48 generated entries.
    std::map<std::string, QString> all = expected;
    for (int v = 0; v < 16; ++v) {
        const std::string n = std::to_string(v);
        // For example, v = 15 yields key "SSOption1_15" mapped to "声部 15", with one blank before
        // the number.
        all["SSOption1_" + n] = "声部 " + QString::number(v);
        all["SSPanel3_" + n] = "演奏方式0";  // no blank before the digit
        all["SSPanel1_" + n] = "打击乐器";
    }
    // Map equality means any extra, missing or differently worded control fails the test.
    EXPECT_EQ(byControl(t), all);
    EXPECT_EQ(byControl(t).at("SSOption1_15"), "声部 15");
}

TEST(SettingsTextsTest, PlaybackDialogs)
{
    const WindowTexts accent = SetTextsAccentAdjust();
    EXPECT_EQ(accent.caption, "精心调节");
    // A one-entry map requires the dialog to name exactly one distinct control.
    EXPECT_EQ(byControl(accent), (std::map<std::string, QString>{{"Command1", "重音记号调整"}}));
    const WindowTexts metre = SetTextsAccompanimentMetre();
    EXPECT_EQ(metre.caption, "伴奏节拍设置");
    EXPECT_EQ(byControl(metre), (std::map<std::string, QString>{{"SSPanel1", "单 拍 子"}}));
}

}  // namespace
}  // namespace sonorel
