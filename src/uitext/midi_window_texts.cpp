/*
 * Gives the MIDI input device dialog its caption and OK button text, and gives the
 * numbered-conversion window its caption and panel, button and other control texts, all keyed by
 * object name.
 */
#include "uitext/midi_window_texts.h"

namespace sonorel {

using namespace Qt::StringLiterals;

WindowTexts SetTextsMidiDevices()
{
    return {u"MIDI输入设备选择"_s, {{"cmdOK", u"确定"_s}}};
}

WindowTexts SetTextsJianpuConversion()
{
    return {
        u"简谱转换设置"_s,
        {
            {"SSPanel5", u"声部数目 1"_s},
            {"SSPanel2", u"第几声部 1"_s},
            {"SSPanel8", u"转换空隔 1"_s},
            {"SSPanel7", u"指定连接点"_s},
            {"Command1", u"开 始 转 换"_s},
            {"qca12", u"选择调性"_s},
        },
    };
}

}  // namespace sonorel
