/*
 * Returns, for each small score dialog, a new WindowTexts holding its caption and the texts of the
 * controls it names. Most builders return a braced literal. The instrument-mark and stereo
 * builders also append sixteen voice labels through addVoiceLabels, which pairs each name from
 * labelMember with VoiceLabel's text. labelMember keeps its names in a function-local static
 * array, so the const char* pointers stored in ControlText stay valid after the call returns.
 */
#include "uitext/score_dialog_texts.h"

#include <array>
#include <string>

namespace sonorel {
namespace {

using namespace Qt::StringLiterals;

// Object names of label-array members, kept for the life of the program.
const char* labelMember(int index)
{
    // Built once, on first use; the language runs this static initialisation a single time,
    // filling Label1_0 to Label1_15.
    static const std::array<std::string, 16> names = [] {
        std::array<std::string, 16> n;
        for (int i = 0; i < 16; ++i)
            n[static_cast<std::size_t>(i)] = "Label1_" + std::to_string(i);
        return n;
    }();
    // at() throws std::out_of_range for an index outside 0..15 instead of reading past the array.
    return names.at(static_cast<std::size_t>(index)).c_str();
}

void addVoiceLabels(WindowTexts& t)
{
    // Object names run from 0 while voices run from 1: index 0 is Label1_0 showing "声部 1", and
    // index 15 is Label1_15 showing "声部 16".
    for (int i = 0; i < 16; ++i)
        t.controls.push_back({labelMember(i), VoiceLabel(i + 1)});
}

}  // namespace

QString VoiceLabel(int voiceFromOne)
{
    // A positive number is written with a blank where its sign would go.
    return u"声部 "_s + QString::number(voiceFromOne);
}

WindowTexts SetTextsPageNumber()
{
    return {u"打印前设置"_s,
            {{"Label1", u"指定打印页码（默认为0）如要将多曲打印为一连续页码可用此选项"_s},
             {"OKButton", u"确定"_s},
             {"CancelButton", u"取消"_s}}};
}

WindowTexts SetTextsInstrumentMarks()
{
    WindowTexts t{u"设置音色标记"_s, {}};
    addVoiceLabels(t);
    t.controls.push_back({"Command1", u"确定"_s});
    return t;
}

WindowTexts SetTextsLineSettings()
{
    return {u"行属性设置"_s,
            {{"Label2", u"行属性"_s},
             {"Option1_0", u"正常行"_s},
             {"Option1_1", u"隐藏行"_s},
             {"Option1_2", u"文本行"_s},
             {"Option1_3", u"过门行"_s},
             {"Check4", u"强制单行连谱特性"_s},
             {"Label18_0", u"乐器分组一"_s},
             {"Label20_0", u"乐器分组二"_s},
             {"Label16_0", u"钢琴类连谱"_s},
             {"Label1_0", u"调整行距"_s}}};
}

WindowTexts SetTextsBarNumberStyle()
{
    return {u"小节号风格"_s, {{"Check2", u"显示小节号"_s}, {"Check1", u"方框样式"_s}}};
}

QString BarNumberComboHint()
{
    return u"显示间隔"_s;
}

WindowTexts SetTextsJumpSettings()
{
    return {u"设置跳转"_s, {{"Command2", u"确 定"_s}}};
}

WindowTexts SetTextsAuthors()
{
    return {u"设置作曲、作词"_s,
            {{"Label1_0", u"作曲"_s},
             {"Label1_1", u"作词"_s},
             {"Command1", u"确定"_s},
             {"Command2", u"取消"_s},
             {"Text1", u"作曲："_s},
             {"Text2", u"作词："_s}}};
}

WindowTexts SetTextsGraceNotes()
{
    return {u"添加倚音"_s,
            {{"Command10", u"清除"_s},
             {"Command12", u"清除"_s},
             {"Command11", u"清除"_s},
             {"Command1", u"输入第一音"_s},
             {"Command2", u"输入第二音"_s},
             {"Command3", u"清除一二音"_s},
             {"Command4", u"清除第二音"_s},
             {"Command13", u"前倚音"_s},
             {"Command14", u"后倚音"_s},
             {"Command5", u"确 定"_s},
             {"Command6", u"取 消"_s}}};
}

WindowTexts SetTextsKeySelect()
{
    return {u"选择调性"_s, {{"Command2", u"确   定"_s}}};
}

WindowTexts SetTextsStereo()
{
    WindowTexts t{u"设置立体声"_s, {{"Command1", u"确 定"_s}, {"Command2", u"取 消"_s}}};
    addVoiceLabels(t);
    return t;
}

WindowTexts SetTextsTextInput()
{
    return {u"请输入文本"_s, {{"Command1", u"确  定"_s}, {"Command2", u"字体设置"_s}}};
}

}  // namespace sonorel
