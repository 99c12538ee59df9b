/*
 * Gives the layout centre dialog its caption and the texts of its check boxes, option buttons,
 * command buttons and labels, each keyed by the control's object name. The list is fixed and
 * computes nothing.
 */
#include "uitext/page_setup_texts.h"

namespace sonorel {

using namespace Qt::StringLiterals;

WindowTexts SetTextsPageSetup()
{
    // The pairs follow no index order: Check1_11 comes first, and Option1_1 comes before
    // Option1_0. A text belongs to the name in its own pair, so a new control needs a pair with
    // its exact object name.
    return {u"页面设置"_s,
            {
                {"Check1_11", u"不自动显示节拍变化"_s},
                {"Command10_1", u"歌词字体"_s},
                {"Command10_2", u"简谱音符设置"_s},
                {"Command2", u"打 印"_s},
                {"Check1_10", u"过滤空小节线"_s},
                {"Command1", u"刷 新"_s},
                {"Option1_1", u"按16K幅面排版"_s},
                {"Option1_0", u"按A4幅面排版"_s},
                {"Check1_5", u"打印页码"_s},
                {"Command10_0", u"标题字体9"_s},
                {"Command11", u"歌词字体9"_s},
                {"Command12", u"音符字体15"_s},
                {"Check13", u"每页十六行"_s},
                {"Check1_4", u"显示节拍"_s},
                {"Check1_9", u"显示调性"_s},
                {"Check1_8", u"显示速度"_s},
                {"Check1_3", u"不显示小节序号"_s},
                {"Check1_2", u"自动显示音色"_s},
                {"Check1_1", u"显示行数"_s},
                {"Check1_6", u"显示曲名"_s},
                {"Check1_7", u"显示词曲作者"_s},
                {"Check1_0", u"显示歌词"_s},
                {"Label19", u"首行缩进"_s},
                {"Label18", u"增时线间距"_s},
                {"Label16", u"歌词间距调整(可调节音符横向间距）"_s},
                {"Label14", u"题头纵横移动"_s},
                {"Label6", u"歌词纵横调整"_s},
                {"Label4", u"曲名纵横移动"_s},
                {"Label2", u"整体纵横移动"_s},
                {"Label1", u"行距调整"_s},
            }};
}

}  // namespace sonorel
