/*
 * Builds the print preview's caption and the texts of its seven named buttons, as a new value on
 * every call.
 */
#include "uitext/print_preview_texts.h"

namespace sonorel {

using namespace Qt::StringLiterals;

WindowTexts SetTextsPrintPreview()
{
    return {
        u"打印预览与设置"_s,
        {
            {"Command1", u"返回"_s},
            {"Command2", u"输出图片"_s},
            {"Command3", u"设置"_s},
            {"Command4", u"万能打印"_s},
            {"Command5", u"打印"_s},
            {"Command8", u"下页"_s},
            {"Command9", u"上页"_s},
        },
    };
}

}  // namespace sonorel
