/*
 * Wires measure services at start-up: adding bar lines always requests a redraw afterwards, and
 * button-pressed requests pass through to the toolbar.
 */
#include "app/measure_links.h"

#include "app/app_services.h"
#include "app/toolbar_commands.h"
#include "commands/measure_commands.h"
#include "edit/bar_line_setup.h"
#include "model/startup_services.h"
#include "model/view_hooks.h"

namespace sonorel {

void LinkMeasureServices()
{
    appServices().addBarLines = [] {
        AddBarLines();
        RequestRedraw();
    };
    measureCommandServices().setButtonPressed = [](const std::string& key, bool pressed) {
        // The toolbar slot is looked up at each call, so a slot set after linking is still
        // reached.
        callService(toolbarCommands().setButtonPressed, key, pressed);
    };
}

}  // namespace sonorel
