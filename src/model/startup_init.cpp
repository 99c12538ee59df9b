/*
 * Gives the model its start-up state in two stages. InitializeProgram sets the page and grid
 * metrics with their zoom, allocates the score grid and the keyboard record arrays and asks for
 * the program fonts outside any handler, so a throw there leaves the function. It then runs
 * setWorkingValues, which writes the option and working fields of the settings and fills the drum,
 * jump, tool and palette tables, inside a try block. An exception from that stage makes
 * InitializeProgram warn and return false, and the fields written before the throw keep their
 * values.
 */
#include "model/startup_init.h"

#include <QtGlobal>
#include <exception>
#include <string>

#include "model/drum_map.h"
#include "model/jump_table.h"
#include "model/keyboard_defaults.h"
#include "model/keyboard_records.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/option_defaults.h"
#include "model/palette_glyphs.h"
#include "model/play_speed.h"
#include "model/recent_lists.h"
#include "model/score_grid.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/tool_button_map.h"
#include "model/utf8_length.h"

namespace sonorel {
namespace {

// Passed to AllocateScoreGrid when the grid is made at start-up.
constexpr int StartupUpperLine = 33;
// The size given to both keyboard record arrays, presses and messages.
constexpr int KeyboardRecordUpper = 3000;

void setWorkingValues()
{
    SettingsArray& s = settings();
    StartupServices& services = startupServices();
    ScoreTables& t = tables();

    s[S::commonPaletteShown] = 1;
    SetDefaultFonts();
    ApplyFontZoom();
    ClearScoreStyleValues();

    playSpeed().value = 4;
    layoutValues().paperOffsetX = 105;
    s[S::slurProcessMany] = 1;

    s[S::debugNoteCount] = 15;
    s[S::keyboardLayout] = 1;
    s[S::signboardSlowness] = 5;
    s[S::documentModified] = 0;
    s[S::keyboardVelocityScale] = 1;
    s[S::accompanimentBeatType] = 4;
    s[S::conversionSpacing] = 2;
    s[S::convVoiceCount] = 1;
    s[S::keyboardVolume] = 127;
    s[S::keyboardTempo] = 72;
    s[S::accompanimentDrumNote] = 47;
    s[S::hideInstrumentNames] = 1;
    // Pans of 64 go only to voices 0..15, while the loop below writes voices 0..16 of the other
    // per-voice blocks.
    for (int v = 0; v <= 15; ++v)
        s.voicePan(v) = 64;

    RecentLists& recent = recentLists();
    for (int i = 1; i <= 6; ++i) {
        recent.files[i] = EmptyRecentEntry;
        recent.keyboardFiles[i] = EmptyRecentEntry;
    }
    s[S::layoutCentreValue] = 0;

    for (int v = 0; v <= 16; ++v) {
        s.voiceProgram(v) = 0;
        s.voiceVolume(v) = 110;
        s.scoreBeatVelocity(v) = 120;
        s.voiceStyle(v) = 0;
        s.voicePercussion(v) = 0;
        s.voiceGrouping(v) = 0;
    }
    InitDrumMap();
    s[S::lastLineIndex] = 15;
    // Overwrites the first four of the 120s written above, so beats 0..3 take FirstBeatVelocities
    // and beats 4..16 keep 120.
    for (int b = 0; b < 4; ++b)
        s.scoreBeatVelocity(b) = FirstBeatVelocities[static_cast<std::size_t>(b)];
    s[S::tempo] = 100;
    t.keyInfo.fill(0);
    s[S::octaveShift] = 0;
    for (int i = 430; i <= 437; ++i)  // unnamed working values
        s[i] = 0;
    s[S::beatsPerBar] = 4;
    s[S::beatUnit] = 4;
    s[S::voicesPerSystem] = 1;
    WriteStartSection();

    SetTabPositions();
    // Reads grid().firstColumn(), so the grid must already be allocated, which InitializeProgram
    // does before calling this.
    PrepareJumpTable(grid().firstColumn());
    callService(services.listJukeboxFolder);
    s[S::jukeboxUnloadFlag] = 1;

    // The program's writable folder is userDataDir() (platform/file_places.h).
    const auto& tips = tipsTable().tips;
    // Counts characters rather than bytes of the first tip, so multi-byte text gives its character
    // length; with no tips the length is 0.
    s[S::marqueeTextLength] = tips.empty() ? 0.0f : static_cast<float>(Utf8CharacterCount(tips.front()));
    s[S::marqueeInterval] = 500;

    FillToolButtonMap();
    s[S::transcriptionKey] = 2;
    FillPaletteGlyphs();
    SetKeyboardDefaults();
    SetOptionDefaults();
}

}  // namespace

bool InitializeProgram()
{
    SettingsArray& s = settings();
    StartupServices& services = startupServices();

    SetDefaultPage();
    ApplyPageZoom();
    SetDefaultGridMetrics();
    ApplyGridZoom();
    layoutValues().barSpacingColumns = 18;
    layoutValues().fontScale = 1;
    s[S::jukeboxButton] = 0;
    cursorGlyph().offsetX = 7;
    cursorGlyph().offsetY = 17;

    // Runs before setWorkingValues, whose jump-table step reads the grid.
    AllocateScoreGrid(StartupUpperLine);
    keyboardRecords().presses.dimension(KeyboardRecordUpper);
    keyboardRecords().messages.dimension(KeyboardRecordUpper);
    callService(services.registerProgramFonts);

    // A failure from here on ends the initialisation; start-up goes on.
    try {
        setWorkingValues();
    } catch (const std::exception& e) {
        // The function returns without rethrowing, so the caller sees only the false result and
        // the warning.
        qWarning("start-up initialisation stopped: %s", e.what());
        return false;
    }
    return true;
}

}  // namespace sonorel
