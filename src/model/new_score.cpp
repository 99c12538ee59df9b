/*
 * Builds a fresh score in place. ResetScoreDefaults clears the header, tables, layout values and
 * undo pool, reallocates the grid, writes section record 0 from the settings it has just set, and
 * finally asks the startup services to rebuild line maps, controls and glyphs. The section writer
 * copies the metre, tempo, octave shift and per-voice blocks of the settings into a record as
 * whole numbers, and the drum map as raw bytes. Order matters: the start section is written only
 * after the voice, metre and tempo defaults are in place.
 */
#include "model/new_score.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/drum_map.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/option_defaults.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/view_hooks.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

// The lines of a fresh score: 0..15 in use, the grid reaching to line 32.
constexpr int NewScoreLastLine = 15;
constexpr int NewScoreUpperLine = 32;

}  // namespace

void AllocateScoreGrid(int upperLine)
{
    const LayoutMetrics& m = layoutMetrics();
    ScoreGrid& g = grid();
    g.allocate(static_cast<int>(m.FirstColumnBase), static_cast<int>(m.LastColumnBase), upperLine);
    g.setFirstNoteColumn(static_cast<int>(m.FirstNoteColumnBase));
}

void ClearScoreStyleValues()
{
    // The span is scoreStyleCount + 1 values: the style block plus the index that follows it.
    std::ranges::fill(settings().fields(S::scoreStyleValues, S::scoreStyleCount + 1), 0.0f);
}

void WriteStartSection()
{
    StoreSettingsInSection(0);
}

void StoreSettingsInSection(int record)
{
    const SettingsArray& s = settings();
    ScoreTables& t = tables();
    SectionRecord& r = t.sections[record];
    r.inUse() = 1;
    r.beatsPerBar() = static_cast<std::int32_t>(s.whole(S::beatsPerBar));
    r.beatUnit() = static_cast<std::int32_t>(s.whole(S::beatUnit));
    r.tempo() = static_cast<std::int32_t>(s.whole(S::tempo));
    r.octaveShift() = static_cast<std::int32_t>(s.whole(S::octaveShift));
    // The per-voice blocks: each value as a whole number (as SettingsArray::whole), a block at a time.
    auto copyWhole = [&](int first, int count, std::int32_t* to) {
        for (float v : s.fields(first, count))
            *to++ = static_cast<std::int32_t>(roundEven(v));
    };
    constexpr int n = SectionRecord::voiceSlots;
    copyWhole(S::scoreBeatVelocity, n, &r.beatVelocity(0));
    copyWhole(S::voiceProgram, n, &r.voiceProgram(0));
    copyWhole(S::voiceStyle, n, &r.voiceStyle(0));
    copyWhole(S::voicePercussion, n, &r.voicePercussion(0));
    copyWhole(S::voiceVolume, n, &r.voiceVolume(0));
    copyWhole(S::voiceGrouping, n, &r.voiceGrouping(0));
    // If the record shrank or voiceSlots grew, this stops the build instead of letting copyWhole
    // write past the record's values.
    static_assert(SectionRecord::valueCount >= 111 + SectionRecord::voiceSlots, "the per-voice blocks lie in the record");
    // The record holds the drum map byte for byte: the same rows by the same voices.
    static_assert(DrumMap::voices == SectionRecord::voiceSlots && DrumMap::lowRow == -3 &&
                  SectionRecord::drumBytesOffset + DrumMap::byteCount <= sizeof(SectionRecord));
    // Copies exactly byteCount bytes; the assertion above ensures the drum bytes end inside the
    // record.
    std::memcpy(r.drumBytes(), t.drumMap.bytes().data(), DrumMap::byteCount);
}

void ResetScoreDefaults()
{
    SettingsArray& s = settings();
    StartupServices& services = startupServices();
    ScoreTables& t = tables();
    LayoutValues& layout = layoutValues();
    ScoreHeader& header = scoreHeader();

    // The zoom is reset first because columnStep is later set straight to its base, which is only
    // right at zoom 1.
    InitZoom();
    header.fromMidiImport = 0;
    header.curveIdCounter = 0;
    layout.referenceRow = 27;
    CreateUndoPool();
    t.lines.clear();
    // lyricGap is written again after the layout metrics and style are applied, and that later
    // value is the one that holds.
    s[S::lyricGap] = 195;
    s[S::paperClass] = 0;

    callService(services.clearLayoutOffsets);
    callService(services.resetStaffGroupingState);
    // Set before loadLayoutCentre so that the service runs with 8 lines per page in force.
    s[S::linesPerPage] = 8;
    callService(services.loadLayoutCentre);
    ClearScoreStyleValues();  // linesPerPage back to 0, which printing reads as 8

    ApplyDefaultLayoutMetrics();
    ApplyScoreLayoutStyle();  // the style values cleared above name: the ordinary one

    s[S::voicesPerSystem] = 1;
    s[S::lyricGap] = 195;
    header.columnStep = header.columnStepBase;  // the zoom is 1 here
    header.pageOrientation = "纵向";            // portrait
    layout.pageShiftX = 0;

    for (std::string* text : {&header.midiCopyright, &header.midiWorkName, &header.midiExtraInfo,
                              &header.midiDialogCopyright, &header.midiDialogWorkName,
                              &header.midiDialogExtraInfo, &header.composer, &header.lyricist,
                              &header.reservedCreditText, &header.scoreTitle})
        text->clear();

    layout.paperOffsetY = 0;
    layout.paperOffsetX = 105;
    s[S::hideInstrumentNames] = 1;
    // Line indices 0..15 give the 16 lines of a fresh score.
    s[S::lastLineIndex] = NewScoreLastLine;
    s[S::firstVisibleLine] = 0;
    s[S::previewPage] = 0;  // the preview of a new score starts at its first page
    header.groupBarLinesJoined = 0;
    s[S::processLyrics] = 0;
    // Asked for with 16, one past the last line index.
    RequestVerticalScroll(0, NewScoreLastLine + 1);
    header.firstLineIndent = 0;

    // Marks, key info, lyrics and section records are all emptied here, so record 0 is the only
    // section once WriteStartSection runs.
    t.instrumentMarks.fill(std::string());
    t.keyInfo.fill(0);
    t.lineLyrics.clear();
    t.sections.fill(SectionRecord{});
    callService(services.resetBarChooser);

    AllocateScoreGrid(NewScoreUpperLine);

    InitDrumMap();
    SetVoiceAndMetreDefaults();
    s[S::tempo] = 100;
    // keyInfo is zeroed again after InitDrumMap and SetVoiceAndMetreDefaults, so the new score
    // starts with every key entry at 0 whatever those calls set.
    t.keyInfo.fill(0);
    // Written after tempo 100 and the voice and metre defaults, so record 0 takes those fresh
    // values together with the new drum map.
    WriteStartSection();

    // The line maps are built before CalcLineExtents, and the line controls and glyph cache after
    // it, all from the new grid and settings.
    callService(services.buildLineMaps);
    CalcLineExtents();
    callService(services.placeLineControls);
    callService(services.buildGlyphCache, 0);
}

}  // namespace sonorel
