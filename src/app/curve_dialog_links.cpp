/*
 * Fills the shared curve input hooks with lambdas that open the curve dialogs over one canvas. A
 * null canvas resets every hook, so no hook keeps a canvas pointer.
 */
#include "app/curve_dialog_links.h"

#include "app/score_canvas.h"
#include "dialogs/curve_shape_dialog.h"
#include "dialogs/jump_label_dialog.h"
#include "model/curve_input_hooks.h"

namespace sonorel {

void LinkCurveDialogs(ScoreCanvas* canvas)
{
    CurveInputHooks& hooks = curveInputHooks();
    if (!canvas) {
        hooks = CurveInputHooks{};
        return;
    }
    hooks.shapeCurve = [canvas](const CurveChord& chord) {
        // The shape dialog is placed at the canvas's top-left corner, in screen coordinates.
        ShowCurveShapeDialog(chord, canvas->mapToGlobal(QPoint(0, 0)), canvas->window());
    };
    hooks.showJumpLabelDialog = [canvas] { ShowJumpLabelDialog(canvas->window()); };
}

}  // namespace sonorel
