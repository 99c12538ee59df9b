#pragma once
// A fresh tool state for the dispatcher tests: the start-up tool-button map
// and palette glyphs, the dispatcher's own handlers only, and the status
// texts and redraws it asks for.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/key_handlers.h"
#include "commands/run_toolbar_command.h"
#include "edit/begin_undo_step.h"
#include "model/palette_glyphs.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/tool_bar_keys.h"
#include "model/tool_button_map.h"
#include "model/tool_state.h"
#include "model/toolbar_model.h"
#include "model/undo.h"
#include "model/view_hooks.h"

namespace sonorel::test {

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillToolButtonMap();
        FillPaletteGlyphs();
        ClearKeyHandlers();
        RegisterDispatcherKeys();
        toolbarHooks().showStatus = [this](const std::string& t) { statusTexts.push_back(t); };
        viewHooks().redrawScore = [this] { ++redraws; };
    }
    void TearDown() override { ClearKeyHandlers(); }

    static void run(const std::string& key, int bar = -100)
    {
        RunToolbarCommand(key, bar == -100 ? toolBarModel().find(key)->bar : bar);
    }
    static void run(std::initializer_list<const char*> keys)
    {
        for (const char* k : keys)
            run(k);
    }
    static bool pressed(const std::string& key) { return toolBarModel().pressed(key); }
    // The keys of bar `bar` whose buttons are pressed.
    static std::set<std::string> pressedOn(int bar)
    {
        std::set<std::string> keys;
        for (const ToolButtonState& b : toolBarModel().buttons())
            if (b.bar == bar && b.pressed)
                keys.insert(b.key);
        return keys;
    }
    static std::vector<bool> allPressed()
    {
        std::vector<bool> v;
        for (const ToolButtonState& b : toolBarModel().buttons())
            v.push_back(b.pressed);
        return v;
    }

    // A placed two-click head: one undo step that wrote a cell.
    static ScoreCell& placeHead()
    {
        BeginUndoStep();
        RecordUndoCell(5, 23, 0);
        ScoreCell& c = grid().at(5, 23, 0);
        c.符号类别 = -1;
        c.音符头 = 4;
        return c;
    }

    std::vector<std::string> statusTexts;
    int redraws = 0;
};

}  // namespace sonorel::test
