/*
 * Builds the texts of the settings-and-information dialog and of two small playback dialogs, each
 * as a new WindowTexts. The settings list is appended in a fixed order: five leading controls,
 * then three entries for each voice from 0 to 15, then the headings and labels in rest. Per-voice
 * object names come from memberName, which caches each "base_index" string in a static table, so
 * the pointers given to ControlText outlive the call.
 */
#include "uitext/settings_texts.h"

#include <string>

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

// Object names of array members are kept for the life of the program.
const char* memberName(const char* base, int index)
{
    // One row per base: row 0 for SSOption1, row 1 for SSPanel3, and row 2 for any other base,
    // here SSPanel1.
    static std::string names[3][16];
    const int which = std::string(base) == "SSOption1" ? 0 : std::string(base) == "SSPanel3" ? 1 : 2;
    std::string& n = names[which][index];
    // The name is built on the first request only; later calls with the same base and index return
    // the same pointer.
    if (n.empty())
        n = std::string(base) + "_" + std::to_string(index);
    return n.c_str();
}

}  // namespace

WindowTexts SetTextsSettings()
{
    WindowTexts t;
    t.caption = u"设   置  与  信  息"_s;
    t.controls = {
        {"Check4", u"同音组小节线不相连"_s},
        {"Command7", u"向右"_s},
        {"Command6_0", u"向左"_s},
        {"Command5", u"清除"_s},
        {"Command3", u"生效"_s},
    };
    for (int v = 0; v < 16; ++v) {
        // The number is written with a blank for its sign: "声部 0".
        t.controls.push_back({memberName("SSOption1", v), u"声部 "_s + QString::number(v)});
        t.controls.push_back({memberName("SSPanel3", v), u"演奏方式0"_s});
        t.controls.push_back({memberName("SSPanel1", v), u"打击乐器"_s});
    }
    const ControlText rest[] = {
        {"Command2", u"消除余音"_s},
        {"Command1", u"返回主系统"_s},
        {"SSPanel4_3", u"声    部    设     置"_s},
        {"SSPanel4_2", u"作 用 到 小 节"_s},
        {"SSPanel4_1", u"声 部 音 量"_s},
        {"SSPanel4_0", u"节 拍 强 度"_s},
        {"SSPanel1_0", u"打击乐器"_s},
        {"Label18_0", u"乐器分组一"_s},
        {"Label16_0", u"钢琴类连谱"_s},
        {"Label20_0", u"乐器分组二"_s},
        {"Label20_1", u"乐器分组二"_s},
        {"Label16_1", u"钢琴类连谱"_s},
        {"Label18_1", u"乐器分组一"_s},
        {"Label5", u"节拍"_s},
        {"Label4", u"节拍"_s},
        {"Label3", u"高度"_s},
        {"Label2", u"音量"_s},
        {"Label1", u"速度"_s},
    };
    t.controls.insert(t.controls.end(), std::begin(rest), std::end(rest));
    return t;
}

WindowTexts SetTextsAccentAdjust()
{
    return {u"精心调节"_s, {{"Command1", u"重音记号调整"_s}}};
}

WindowTexts SetTextsAccompanimentMetre()
{
    return {u"伴奏节拍设置"_s, {{"SSPanel1", u"单 拍 子"_s}}};
}

}  // namespace sonorel
