/*
 * Copies the process-wide score state into a heap-held Parts when a snapshot is constructed, each
 * member taken from its accessor in its initialiser. restore() assigns every part back in one pass
 * and then drops the copy. A snapshot that is never restored is simply destroyed, and the current
 * score is left as it is.
 */
#include "app/score_snapshot.h"

#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/process_state.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/undo_rings.h"

namespace sonorel {

struct ScoreSnapshot::Parts {
    ScoreGrid grid = sonorel::grid();
    SettingsArray settings = sonorel::settings();
    ScoreTables tables = sonorel::tables();
    ScoreHeader header = scoreHeader();
    LayoutMetrics metrics = layoutMetrics();
    LayoutValues values = layoutValues();
    DrawingState drawing = drawingState();
    UndoRings undo = processState<UndoRings>();
};

ScoreSnapshot::ScoreSnapshot() : parts_(std::make_unique<Parts>()) {}

ScoreSnapshot::~ScoreSnapshot() = default;

void ScoreSnapshot::restore()
{
    if (!parts_)
        return;
    Parts& p = *parts_;
    grid() = std::move(p.grid);
    settings() = p.settings;
    tables() = std::move(p.tables);
    scoreHeader() = std::move(p.header);
    layoutMetrics() = std::move(p.metrics);
    layoutValues() = p.values;
    drawingState() = std::move(p.drawing);
    processState<UndoRings>() = std::move(p.undo);
    // Releasing the parts is what makes a second restore return at the null check above.
    parts_.reset();
}

}  // namespace sonorel
