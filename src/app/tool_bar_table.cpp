#include "app/tool_bar_table.h"

#include <algorithm>


namespace sonorel {
namespace {

ToolButtonDef themed(const char* key, const char* tip, const char* icon)
{
    return {key, tip, icon, 0, {}};
}
ToolButtonDef glyph(const char* key, const char* tip, int code)
{
    return {key, tip, {}, code, {}};
}
ToolButtonDef text(const char* key, const char* tip, const char* shown)
{
    return {key, tip, {}, 0, shown};
}

std::vector<ToolBarDef> buildTable()
{
    std::vector<ToolBarDef> bars;
    bars.push_back({0, "Toolbar1(0)", {
        themed("a1", "保存文件", "document-save"),
        themed("a2", "调出文件 ", "document-open"),
        themed("a20", "电脑键盘输入", "input-keyboard"),
        themed("a84", "MIDI键盘输入", "audio-midi"),
        themed("a3", "试听乐曲", "media-playback-start"),
        themed("a4", "跟踪试听开关", "view-visible"),
        themed("a5", "暂停演奏", "media-playback-pause"),
        themed("a6", "回头运行", "media-seek-backward"),
        themed("a18", "删除连线", "edit-clear"),
        themed("a19", "删除块(请先用复制方式选择好块)", "edit-delete"),
        themed("a24", "检测时值错误,修改后请重新检查。", "chronometer"),
        text("a55", "升高三个八度", "↑3"),
        text("a8", "升高二个八度", "↑2"),
        text("a7", "升高一个八度", "↑1"),
        text("a9", "降低一个八度", "↓1"),
        text("a10", "降低二个八度", "↓2"),
        text("a56", "降低三个八度", "↓3"),
        glyph("a14", "延长记号", 56),
        glyph("a15", "附点音符", 96),
        glyph("a16", "重音记号", 88),
        glyph("a17", "断音记号", 90),
        glyph("a38", "持续音", 87),
        text("a77", "倚音", "倚"),
        text("a74", "跳房子", "1.┐"),
        glyph("a75", "", 78),
        themed("a76", "文本输入", "draw-text"),
        text("a73", "渐强渐弱", "<>"),
        glyph("a43", "增加后面八度", 82),
        glyph("a44", "降低后面八度", 97),
        themed("a85", "拖动", "transform-move"),
        text("a59", "输入歌词", "词"),
    }});
    bars.push_back({1, "Toolbar1(1)", {
        text("a25", "复制方式1-COPY-复制所有声部", "复全"),
        text("a26", "复制方式2-COPY-复制单一声部", "复单"),
        text("a27", "插入作用在所有声部(快捷键<)", "插全"),
        text("a28", "插入作用在小节内", "插内"),
        text("a40", "插入作用在小节外", "插外"),
        text("a29", "空白记号-可删除一个音符以及小节线", "□"),
        text("a42", "调性选择", "1=C"),
        text("a83", "自动组合开关", "组"),
        glyph("a41", "重复小节", 109),
        glyph("a87", "打击乐符号", 120),
        glyph("a37", "休止符", 34),
        glyph("a31", "duo", 35),
        glyph("a32", "rei", 36),
        glyph("a33", "mi", 37),
        glyph("a34", "fa", 38),
        glyph("a35", "suo", 39),
        glyph("a36", "la", 40),
        glyph("a30", "xi", 41),
        text("a39", "延音线", "⁀"),
        text("a11", "圆滑线", "⌒"),
        text("a12", "连音", "⌒3"),
        text("a13", "小节线", "│"),
        text("a78", "双纵线", "‖"),
        text("a79", "", "┆"),
        text("a48", "3/4节奏", "3/4"),
        glyph("a45", "升半音", 51),
        glyph("a46", "降半音", 53),
        text("a47", "手动组合音群", "手组"),
        text("a86", "切换符号库", "中西"),
    }});
    bars.push_back({2, "Toolbar1(2)", {
        text("a49", "粘贴方式1-PASTE-粘贴在所有声部", "贴全"),
        text("a50", "粘贴方式2-PASTE-粘贴在单一声部", "贴单"),
        text("a51", "删除作用在所有声部(快捷键>)", "删全"),
        text("a52", "删除作用在小节内", "删内"),
        text("a60", "删除作用在小节外", "删外"),
        themed("a53", "UNDO-撤消", "edit-undo"),
        themed("a54", "REDO-恢复", "edit-redo"),
        themed("a57", "插入方式", "edit-table-insert-column-right"),
        themed("a58", "行属性设置", "configure"),
        text("a88", "64分音符", "_4"),
        text("a23", "三个减时线", "_3"),
        text("a22", "两个减时线", "_2"),
        text("a21", "一个减时线", "_1"),
        text("a82", "一个增时线", "-1"),
        text("a67", "两个增时线", "-2"),
        text("a68", "三个增时线", "-3"),
        text("a61", "反复记号头", "‖:"),
        text("a62", "反复记号尾", ":‖"),
        text("a63", "中途反复记号D.S", "D.S."),
        text("a64", "FINE记号", "Fine"),
        text("a65", "从头反复记号D.C", "D.C."),
        text("a66", "$记号", "$"),
        text("a80", "", "┊"),
        text("a81", "终止线", "▌"),
        text("a72", "4/4节奏", "4/4"),
        glyph("a69", "重升记号", 55),
        glyph("a70", "重降记号", 54),
        glyph("a71", "原位记号", 52),
        text("a96", "戏曲和打击乐以及民乐公用", "戏"),
        text("a97", "拉奏类(二胡、京胡等)", "拉"),
        text("a98", "弹拨类(笙、琵琶等)", "弹"),
        text("a99", "吹奏类(笛子、箫)", "吹"),
        text("a100", "常用符号", "常"),
    }});
    // The instrument palettes: bar 3 + (N - 101) / 20 holds "aN".
    for (int bar = 3; bar <= 14; ++bar) {
        ToolBarDef def{bar, "Toolbar1(" + std::to_string(bar) + ")", {}, bar <= 5};
        for (int n = 101 + (bar - 3) * 20; n < 121 + (bar - 3) * 20; ++n) {
            std::string tip;
            if (n == 139 || n == 140)
                tip = "此二符升级可能更换，建议慎重使用。";
            else if (n >= 143 && n <= 148)
                tip = "注意:此符号只作中间变谱号，无演奏效果。";
            def.buttons.push_back({"a" + std::to_string(n), tip, {}, 900 + n, {}});
        }
        bars.push_back(std::move(def));
    }
    bars.push_back({30, "Toolbar1(30)", {
        text("a-1", "全音符", "1"),
        text("a-2", "二分音符", "1/2"),
        text("a-3", "四分音符", "1/4"),
        text("a-4", "八分音符", "1/8"),
        text("a-5", "十六分音符", "1/16"),
        text("a-6", "三十二分音符", "1/32"),
        text("a-7", "六十四分音符", "1/64"),
    }, false});
    bars.push_back({31, "Toolbar1(31)", {
        text("a-10", "输入歌词", "词"),
        text("a-11", "上移一格", "↑"),
        text("a-12", "下移一格", "↓"),
        text("a-13", "", "入1"),
        text("a-14", "", "入2"),
        text("a-15", "", "入3"),
        text("a-16", "", "入4"),
    }, false});
    bars.push_back({-1, "Toolbar2", {
        themed("暂停", "暂停", "media-playback-pause"),
        themed("回头", "光标前移", "go-previous"),
        themed("向后", "光标后移", "go-next"),
        themed("大回头", "重新开始", "go-first"),
        themed("大向后", "移动到最后", "go-last"),
        themed("上一行", "上一行", "go-up"),
        themed("下一行", "下一行", "go-down"),
        themed("打开节拍器", "打开节拍器", "player-time"),
        themed("停止节拍器", "停止节拍器", "media-playback-stop"),
        themed("输入音符间距方式", "输入音符间距方式", "format-justify-fill"),
    }, false});
    return bars;
}

}  // namespace

const std::vector<ToolBarDef>& toolBarTable()
{
    static const std::vector<ToolBarDef> table = buildTable();
    return table;
}

const ToolBarDef* findToolBar(int index)
{
    for (const ToolBarDef& bar : toolBarTable())
        if (bar.index == index)
            return &bar;
    return nullptr;
}

const ToolButtonDef* findToolButton(const std::string& key)
{
    for (const ToolBarDef& bar : toolBarTable())
        for (const ToolButtonDef& button : bar.buttons)
            if (button.key == key)
                return &button;
    return nullptr;
}

int toolBarOfKey(const std::string& key)
{
    for (const ToolBarDef& bar : toolBarTable())
        for (const ToolButtonDef& button : bar.buttons)
            if (button.key == key)
                return bar.index;
    return -1;
}

bool isCommandKey(const std::string& key)
{
    static const char* const commands[] = {"a1", "a2", "a3", "a5", "a6", "a19", "a48", "a49", "a50",
                                           "a53", "a54", "a72", "a86", "a-11", "a-12"};
    return std::any_of(std::begin(commands), std::end(commands), [&](const char* c) { return key == c; });
}

}  // namespace sonorel
