// The texts of the small score dialogs, as one table: captions and every
// control each dialog names, with their exact blanks.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "uitext/score_dialog_texts.h"

namespace sonorel {
namespace {

// Each row pairs a label used in failure traces with the function that builds a dialog's texts,
// and gives the caption and the control-to-text map that function must produce.
struct Expected {
    const char* dialog;
    WindowTexts (*texts)();
    QString caption;
    std::map<std::string, QString> controls;
};

// Adds Label1_0 to Label1_15, and index i gets the number i + 1, so Label1_0 becomes voice 1 and
// Label1_15 becomes voice 16.
std::map<std::string, QString> withVoiceLabels(std::map<std::string, QString> m)
{
    for (int i = 0; i < 16; ++i)
        m["Label1_" + std::to_string(i)] = QStringLiteral("声部 ") + QString::number(i + 1);
    return m;
}

TEST(ScoreDialogTextsTest, EveryDialogNamesItsControls)
{
    // The controls are compared as maps, so unlike the page-setup test their order does not
    // matter.
    const std::vector<Expected> table = {
        {"page number", SetTextsPageNumber, "打印前设置",
         {{"Label1", "指定打印页码（默认为0）如要将多曲打印为一连续页码可用此选项"},
          {"OKButton", "确定"},
          {"CancelButton", "取消"}}},
        {"instrument marks", SetTextsInstrumentMarks, "设置音色标记", withVoiceLabels({{"Command1", "确定"}})},
        {"line settings", SetTextsLineSettings, "行属性设置",
         {{"Label2", "行属性"},
          {"Option1_0", "正常行"},
          {"Option1_1", "隐藏行"},
          {"Option1_2", "文本行"},
          {"Option1_3", "过门行"},
          {"Check4", "强制单行连谱特性"},
          {"Label18_0", "乐器分组一"},
          {"Label20_0", "乐器分组二"},
          {"Label16_0", "钢琴类连谱"},
          {"Label1_0", "调整行距"}}},
        {"bar numbers", SetTextsBarNumberStyle, "小节号风格", {{"Check2", "显示小节号"}, {"Check1", "方框样式"}}},
        {"jump labels", SetTextsJumpSettings, "设置跳转", {{"Command2", "确 定"}}},
        {"credits", SetTextsAuthors, "设置作曲、作词",
         {{"Label1_0", "作曲"},
          {"Label1_1", "作词"},
          {"Command1", "确定"},
          {"Command2", "取消"},
          {"Text1", "作曲："},
          {"Text2", "作词："}}},
        {"grace notes", SetTextsGraceNotes, "添加倚音",
         {{"Command10", "清除"},
          {"Command12", "清除"},
          {"Command11", "清除"},
          {"Command1", "输入第一音"},
          {"Command2", "输入第二音"},
          {"Command3", "清除一二音"},
          {"Command4", "清除第二音"},
          {"Command13", "前倚音"},
          {"Command14", "后倚音"},
          {"Command5", "确 定"},
          {"Command6", "取 消"}}},
        {"key", SetTextsKeySelect, "选择调性", {{"Command2", "确   定"}}},
        {"stereo", SetTextsStereo, "设置立体声", withVoiceLabels({{"Command1", "确 定"}, {"Command2", "取 消"}})},
        {"text input", SetTextsTextInput, "请输入文本", {{"Command1", "确  定"}, {"Command2", "字体设置"}}},
    };
    for (const Expected& e : table) {
        // SCOPED_TRACE tags every failure inside this loop body with the dialog's label.
        SCOPED_TRACE(e.dialog);
        const WindowTexts t = e.texts();
        EXPECT_EQ(t.caption, e.caption);
        std::map<std::string, QString> got;
        for (const ControlText& c : t.controls)
            EXPECT_TRUE(got.emplace(c.control, c.text).second) << c.control << " named twice";
        // Map equality also fails when a control is missing or extra.
        EXPECT_EQ(got, e.controls);
    }
    EXPECT_EQ(BarNumberComboHint(), "显示间隔");
    // VoiceLabel gives the same form that withVoiceLabels builds, checked here at both ends of the
    // 1 to 16 range.
    EXPECT_EQ(VoiceLabel(1), "声部 1");
    EXPECT_EQ(VoiceLabel(16), "声部 16");
}

}  // namespace
}  // namespace sonorel
