#include "commands/palette_fonts.h"

#include <array>

#include "commands/key_handlers.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

constexpr int SwitchBar = 1;

struct TabTips {
    const char* key;
    const char* chinese;
    const char* western;
};

// The Chinese texts are the ones the tabs carry at start-up, so that
// switching twice gives the same tool tips back.
constexpr std::array<TabTips, 4> tabTips{{
    {"a96", "戏曲和打击乐以及民乐公用", "西洋乐器公用"},
    {"a97", "拉奏类(二胡、京胡等)", "西洋拉奏"},
    {"a98", "弹拨类(笙、琵琶等)", "西洋弹拨"},
    {"a99", "吹奏类(笛子、箫)", "西洋吹奏"},
}};

}  // namespace

int 扩充字体类::计算按钮偏移(int n) const
{
    return 900 + n;
}

int 扩充字体类::计算输入偏移(int n) const
{
    return InstrumentInputCode(n);
}

void 扩充字体类::处理中西按钮()
{
    SettingsArray& s = settings();
    ToolBarModel& bars = toolBarModel();
    s.toggle(S::westernInstrumentSet);
    const bool western = s.isOne(S::westernInstrumentSet);
    bars.setPressed(SwitchBar, "a86", western);
    bars.setIconGlyph("a86", western ? InstrumentSet::WesternPicture : InstrumentSet::ChinesePicture);
    工具栏图标对应(western ? "西" : "中");
    instrumentSetState().InstrumentSetOffset = western ? InstrumentSet::WesternOffset : 0;
    for (const TabTips& t : tabTips)
        bars.setToolTip(t.key, western ? t.western : t.chinese);
}

void 扩充字体类::工具栏图标对应(const std::string& set)
{
    int offset;
    if (set == "中")
        offset = 0;
    else if (set == "西")
        offset = InstrumentSet::WesternOffset;
    else
        return;
    ToolBarModel& bars = toolBarModel();
    for (int n = InstrumentSet::FirstInstrumentKey; n <= InstrumentSet::LastInstrumentKey; ++n)
        bars.setIconGlyph("a" + std::to_string(n), 计算按钮偏移(n) + offset);
}

扩充字体类& PaletteFonts()
{
    return processState<扩充字体类>();
}

void RegisterPaletteKeys()
{
    SetKeyHandler(86, [] {
        // The switch chooses no tool: it is never remembered as the last one,
        // and its pressed state always shows the active set.
        settings()[S::oneShotCommand] = 1;
        PaletteFonts().处理中西按钮();
    });
}

}  // namespace sonorel
