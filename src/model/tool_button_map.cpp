/*
 * Maps each button key number to the tool bar that carries it: FillToolButtonMap writes
 * DefaultToolBar's answer for every key from -30 to 340 into the process-wide map, and later
 * look-ups read that map.
 */
#include "model/tool_button_map.h"

#include "model/process_state.h"

namespace sonorel {

ToolButtonMap& toolButtonMap()
{
    return processState<ToolButtonMap>();
}

int DefaultToolBar(int k)
{
    if (k <= -20)
        return 32;
    if (k <= -10)
        return 31;
    if (k <= 0)
        return 30;
    if (k <= 24) {
        if (k >= 11 && k <= 13)
            return 1;
        if (k >= 21 && k <= 23)
            return 2;
        return 0;
    }
    if (k <= 48)
        return (k == 38 || k == 43 || k == 44) ? 0 : 1;
    if (k <= 72)
        return (k == 55 || k == 56 || k == 59) ? 0 : 2;
    if (k <= 100) {
        if (k <= 77 || k == 84 || k == 85)
            return 0;
        if (k == 78 || k == 79 || k == 83 || k == 86 || k == 87)
            return 1;
        if (k >= 89 && k <= 95)
            return 3;
        return 2;  // 80..82, 88 and 96..100: buttons of tool bar 2
    }
    // Palettes hold 20 keys each from 101 on: 101..120 give 3, 121 gives 4, and 340 gives 3 + 239
    // / 20 = 14.
    return 3 + (k - 101) / 20;
}

void FillToolButtonMap()
{
    ToolButtonMap& map = toolButtonMap();
    for (int k = ToolButtonMap::firstFilledKey; k <= ToolButtonMap::lastFilledKey; ++k)
        map.bar[k] = DefaultToolBar(k);
}

}  // namespace sonorel
