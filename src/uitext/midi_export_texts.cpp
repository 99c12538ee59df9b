/*
 * Gives the MIDI export dialog its caption and the texts of its three labels and three buttons,
 * each keyed by the control's object name.
 */
#include "uitext/midi_export_texts.h"

namespace sonorel {

using namespace Qt::StringLiterals;

WindowTexts SetTextsMidiExport()
{
    return {
        u"转换MIDI"_s,
        {
            {"Label1(1)", u"请为您的作品取名"_s},
            {"Label1(0)", u"请输入您的版权信息"_s},
            {"Label1(2)", u"请输入附加信息"_s},
            {"Command3", u"设置立体声"_s},
            {"Command1", u"确 定"_s},
            {"Command2", u"取 消"_s},
        },
    };
}

}  // namespace sonorel
