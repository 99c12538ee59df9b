/*
 * Plugs editing-layer and window functions into the function slots that the drawing, model and
 * start-up layers call through, so those layers need not include the code above them.
 * LinkDrawingServices fills the slots that need no window. LinkDrawingToWindow fills the two slots
 * that capture a MainWindow pointer. Passing it nullptr empties both of those slots again.
 */
#include "app/drawing_links.h"

#include <QLabel>

#include "app/app_services.h"
#include "app/main_window.h"
#include "app/view_commands.h"
#include "commands/undo_commands.h"
#include "edit/begin_undo_step.h"
#include "edit/layout_refit.h"
#include "edit/line_maps.h"
#include "edit/measure_numbers.h"
#include "marks/curve_cell.h"
#include "model/edit_hooks.h"
#include "model/key_services.h"
#include "model/score_file.h"
#include "model/startup_services.h"
#include "playback/compile_services.h"
#include "render/program_fonts.h"
#include "render/redraw_pass.h"
#include "render/redraw_services.h"
#include "render/status_panels.h"

namespace sonorel {

void LinkDrawingServices()
{
    RedrawServices& r = redrawServices();
    r.numberMeasures = [] { NumberMeasures(); };
    r.scrollMaximum = [] { return viewState().scroll.maximum; };
    // A line-map builder that is already installed is kept. Only an empty slot gets the default
    // BuildLineMaps.
    if (!startupServices().buildLineMaps)
        startupServices().buildLineMaps = [] { BuildLineMaps(); };
    appServices().paintScore = [] { RedrawScore(0); };
    // What the model's readers and tools call in the layers above it.
    scoreFileServices().readCurveTokens = [](int c, int r, int l) { return ReadCurveTokens(c, r, l); };
    scoreFileServices().validateFonts = [] { ValidateFonts(); };
    keyServices().beginUndoStep = [] { BeginUndoStep(); };
    InstallLayoutRefitServices();
    editHooks().performUndo = [] { PerformUndo(); };
    viewServices().refreshStatusPanels = [] { RefreshStatusPanels(); };
    LinkCompileServices();
}

void LinkDrawingToWindow(MainWindow* window)
{
    RedrawServices& r = redrawServices();
    // With no window, both window slots are emptied, so no lambda keeps the pointer of an earlier
    // window.
    if (!window) {
        r.setStatusPanel = nullptr;
        r.takeFocus = nullptr;
        return;
    }
    r.setStatusPanel = [window](int panel, const QString& text) {
        // A panel number the window has no label for is ignored.
        if (QLabel* label = window->statusPanel(panel))
            label->setText(text);
    };
    // Focus goes to the main window itself.
    r.takeFocus = [window] { window->setFocus(); };
}

}  // namespace sonorel
