/*
 * Gives the electronic keyboard window its caption and a fixed list of control texts. Each pair
 * names a control by its object name and gives the text it shows; no value is computed.
 */
#include "uitext/keyboard_texts.h"

namespace sonorel {

using namespace Qt::StringLiterals;

WindowTexts SetTextsKeyboard()
{
    // The first braced value is the caption and the second is the control list, the same two
    // members SetTextsJukebox fills by name. Keys with an index in parentheses, such as "BZSZ(0)"
    // to "BZSZ(3)", address single members of a control array, so each member needs its own pair.
    // All five "kbdzq" members get the same text.
    return {
        u"超级电子琴"_s,
        {
            {"Command9", u"退出演奏"_s},
            {"Command6", u"乐曲重奏"_s},
            {"Command7", u"伴奏关闭"_s},
            {"Command5", u"清除余音"_s},
            {"Command4", u"调入旧曲"_s},
            {"Command2", u"转换乐谱"_s},
            {"Command1", u"乐曲存盘"_s},
            {"Label1(6)", u"音量选择"_s},
            {"Label1(11)", u"速度选择"_s},
            {"Label1(5)", u"均衡调节"_s},
            {"Label1(4)", u"伴奏节拍"_s},
            {"Label1(3)", u"键盘方式"_s},
            {"Label1(2)", u"音调选择"_s},
            {"Label1(1)", u"音高选择"_s},
            {"Label1(0)", u"音色选择"_s},
            {"A1", u"辅 助 功 能"_s},
            {"CXJL", u"重 新 记 录"_s},
            {"HYJQ", u"调 入 旧 曲"_s},
            {"GQCP", u"乐 曲 存 盘"_s},
            {"CXWJDZQ", u"存 新 文 件"_s},
            {"ZHWXP", u"转 换 简 谱"_s},
            {"zjqmdzq", u"最 近 曲 目"_s},
            {"kbdzq(0)", u"空白"_s},
            {"kbdzq(1)", u"空白"_s},
            {"kbdzq(2)", u"空白"_s},
            {"kbdzq(3)", u"空白"_s},
            {"kbdzq(4)", u"空白"_s},
            {"TCXTDZQ", u"回 主 系 统"_s},
            {"A2", u"配 置 系 统"_s},
            {"ZDYJP", u"自 定 键 盘"_s},
            {"zdycp2", u"自定存盘  3"_s},
            {"zdycp", u"自定存盘  4"_s},
            {"BJYSDZ", u"背 景 颜 色"_s},
            {"QMSZ", u"琴 面 设 置"_s},
            {"xxtssz", u"高 级 设 置"_s},
            {"BZSZ(0)", u"单 拍子伴奏设置"_s},
            {"BZSZ(1)", u"2/4拍子伴奏设置"_s},
            {"BZSZ(2)", u"3/4拍子伴奏设置"_s},
            {"BZSZ(3)", u"4/4拍子伴奏设置"_s},
            {"YZSBZLD", u" 演奏随伴奏力度"_s},
            {"YZFS", u"发 音 方 式"_s},
            {"FS0", u"方式 0"_s},
            {"FS1", u"方式 1"_s},
            {"YDyd", u"恢 复 预 定"_s},
            {"BCSZ", u"保 存 设 置"_s},
            {"BZXX", u"帮 助 信 息"_s},
        },
    };
}

}  // namespace sonorel
