// The new-score reset: what an empty score holds afterwards, what it keeps
// from before, and the order in which it calls the drawing and window services.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/cell_ops.h"
#include "model/layout_metrics.h"
#include "model/view_hooks.h"
#include "model/layout_values.h"
#include "model/new_score.h"
#include "model/process_state.h"
#include "model/score_file.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/undo.h"
#include "model/undo_rings.h"

namespace sonorel {
namespace {

// Fills the model with a used score: cells, tables, header texts, settings.
void makeUsedScore()
{
    // Every value set here differs from what the reset writes, so each test can tell what the
    // reset changes from what it keeps.
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = 4;
    s[S::lastLineIndex] = 63;
    s[S::tempo] = 72;
    s[S::beatsPerBar] = 3;
    s[S::lyricGap] = 300;
    s[S::hideLyrics] = 1;
    s[S::filterEmptyBarLines] = 1;
    s[S::paperClass] = 1;
    s[S::processLyrics] = 1;
    s[S::scoreStyleValues + S::scoreStyleCount] = 9;  // 1220, the index after the 40 values
    // The per-voice blocks hold 17 slots, voices 0 to 16.
    for (int v = 0; v <= 16; ++v) {
        s.voiceVolume(v) = 50;
        s.voicePan(v) = 20;
        s.voiceProgram(v) = 40;
        s.scoreBeatVelocity(v) = 30;
    }
    // Growing the grid to 79 lines and putting a note at column 70 lets the tests check that the
    // reset rebuilds a smaller grid, whose columns end at 59.
    grid().resizeLines(79);
    grid().at(5, Row::Main, 70).符号类别 = Sym::JianpuNote;
    grid().at(5, Row::Main, 3).符号类别 = Sym::JianpuNote;

    ScoreTables& t = tables();
    t.lines[3].label = "笛子";
    t.lines[3].extraHeight = 300;
    t.lineLyrics[2] = "一二三";
    t.instrumentMarks[1] = "弦";
    t.keyInfo[7] = 5;
    t.sections[12].inUse() = 1;
    t.sections[0].tempo() = 72;

    ScoreHeader& h = scoreHeader();
    h.scoreTitle = "茉莉花";
    h.composer = "甲";
    h.lyricist = "乙";
    h.reservedCreditText = "丙";
    h.midiWorkName = "work";
    h.midiCopyright = "(c)";
    h.midiExtraInfo = "info";
    h.midiDialogWorkName = "w";
    h.midiDialogCopyright = "c";
    h.midiDialogExtraInfo = "i";
    h.curveIdCounter = 41;
    h.fromMidiImport = 1;
    h.groupBarLinesJoined = 1;
    h.pageOrientation = "横向";
    h.firstLineIndent = 10;
    h.columnStepBase = 180;
    h.columnStep = 270;
    // Layout values live outside the header and settings, so they are set separately to show the
    // reset clears them too.
    layoutValues().pageShiftX = 400;
    layoutValues().paperOffsetX = -75;
    layoutValues().paperOffsetY = -200;
}

TEST(NewScoreReset, BeatVelocitiesVolumesAndPans)
{
    makeUsedScore();
    ResetScoreDefaults();
    SettingsArray& s = settings();
    // Beats 0 to 3 get 120, 100, 110 and 90, and every beat from 4 to 16 gets 116.
    const float firstBeats[] = {120, 100, 110, 90};
    for (int b = 0; b <= 16; ++b)
        EXPECT_EQ(s.scoreBeatVelocity(b), b < 4 ? firstBeats[b] : 116.0f) << "beat " << b;
    for (int v = 0; v <= 16; ++v) {
        EXPECT_EQ(s.voiceVolume(v), 110) << v;
        EXPECT_EQ(s.voiceProgram(v), 0) << v;
    }
    for (int v = 0; v <= 15; ++v)
        EXPECT_EQ(s.voicePan(v), 64) << v;
    EXPECT_EQ(s.voicePan(16), 20) << "the pan block covers voices 0..15 only";
    EXPECT_EQ(s[S::beatsPerBar], 4);
    EXPECT_EQ(s[S::beatUnit], 4);
    EXPECT_EQ(s[S::tempo], 100);
    EXPECT_EQ(s[S::voicesPerSystem], 1);
}

TEST(NewScoreReset, LayoutValuesAreClearedAfterTheLayoutCentreLoads)
{
    makeUsedScore();
    float linesPerPageSeenByLayoutCentre = -1;
    // The callback records the lines-per-page value at the moment the layout centre loads.
    startupServices().loadLayoutCentre = [&] { linesPerPageSeenByLayoutCentre = settings()[S::linesPerPage]; };
    ResetScoreDefaults();
    SettingsArray& s = settings();
    // The reset sets 8 lines per page before loading the layout centre and clears the value to 0
    // afterwards.
    EXPECT_EQ(linesPerPageSeenByLayoutCentre, 8);
    EXPECT_EQ(s[S::linesPerPage], 0) << "0 is read as 8 by printing";
    EXPECT_EQ(s[S::lyricGap], 195);
    EXPECT_EQ(s[S::hideLyrics], 0);
    EXPECT_EQ(s[S::filterEmptyBarLines], 0);
    EXPECT_EQ(s[S::scoreStyleValues + S::scoreStyleCount], 0);
    EXPECT_EQ(s[S::hideInstrumentNames], 1);
    EXPECT_EQ(s[S::paperClass], 0);
    EXPECT_EQ(s[S::processLyrics], 0);
    EXPECT_EQ(s[S::lastLineIndex], 15);
    EXPECT_EQ(s[S::firstVisibleLine], 0);
}

TEST(NewScoreReset, FreshGridReachesLine32WhileSixteenLinesAreInUse)
{
    makeUsedScore();
    ResetScoreDefaults();
    const ScoreGrid& g = grid();
    EXPECT_EQ(g.upperLine(), 32);
    EXPECT_EQ(g.lowColumn(), 0);
    EXPECT_EQ(g.highColumn(), 59);
    EXPECT_EQ(g.firstNoteColumn(), 3);
    EXPECT_EQ(settings()[S::lastLineIndex], 15);
    EXPECT_EQ(g.get(5, Row::Main, 3).符号类别, 0);
    // Column 70 lies past the fresh grid's last column, so the cell set there is gone and find
    // gives null.
    EXPECT_EQ(g.find(5, Row::Main, 70), nullptr);
}

TEST(NewScoreReset, TablesAreClearedAndTheStartSectionIsWritten)
{
    makeUsedScore();
    ResetScoreDefaults();
    ScoreTables& t = tables();
    EXPECT_TRUE(t.lines[3].label.empty());
    EXPECT_EQ(t.lines[3].extraHeight, 0);
    EXPECT_TRUE(t.lineLyrics[2].empty());
    EXPECT_TRUE(t.instrumentMarks[1].empty());
    EXPECT_EQ(t.keyInfo[7], 0);
    EXPECT_EQ(t.sections[12].inUse(), 0);

    // Section 0 is rewritten from the reset settings: 4/4, tempo 100, beat velocities 120 and 116,
    // volume 110 and program 0.
    SectionRecord& r = t.sections[0];
    EXPECT_EQ(r.inUse(), 1);
    EXPECT_EQ(r.beatsPerBar(), 4);
    EXPECT_EQ(r.beatUnit(), 4);
    EXPECT_EQ(r.tempo(), 100);
    EXPECT_EQ(r.octaveShift(), 0);
    EXPECT_EQ(r.beatVelocity(0), 120);
    EXPECT_EQ(r.beatVelocity(16), 116);
    EXPECT_EQ(r.voiceVolume(0), 110);
    EXPECT_EQ(r.voiceProgram(3), 0);
    // Slot 20 of a per-voice block reads past voice 16, as the record always has.
    EXPECT_EQ(r.voiceProgram(20), static_cast<int>(settings()[S::voiceProgram + 20]));
    // drumKey takes (row, voice) while the drum map takes (voice, row). The rows include -3 and
    // 44, and voice 20 is past the 17 voices, so the record and the map must agree even there.
    for (int row : {-3, 15, 22, 31, 44})
        for (int v : {0, 16, 20})
            EXPECT_EQ(r.drumKey(row, v), t.drumMap.at(v, row)) << "row " << row << " voice " << v;
    EXPECT_EQ(t.drumMap.at(0, 22), 38);  // the drum map was filled
}

TEST(NewScoreReset, HeaderTextsAndPageValues)
{
    makeUsedScore();
    ResetScoreDefaults();
    const ScoreHeader& h = scoreHeader();
    for (const std::string* text : {&h.scoreTitle, &h.composer, &h.lyricist, &h.reservedCreditText,
                                    &h.midiWorkName, &h.midiCopyright, &h.midiExtraInfo,
                                    &h.midiDialogWorkName, &h.midiDialogCopyright, &h.midiDialogExtraInfo})
        EXPECT_TRUE(text->empty()) << *text;
    EXPECT_EQ(h.curveIdCounter, 0);
    EXPECT_EQ(h.fromMidiImport, 0);
    EXPECT_EQ(h.groupBarLinesJoined, 0);
    EXPECT_EQ(h.pageOrientation, "纵向");
    EXPECT_EQ(h.firstLineIndent, 0);
    EXPECT_EQ(h.columnStep, 180);
    const LayoutValues& l = layoutValues();
    EXPECT_EQ(l.pageShiftX, 0);
    // The horizontal paper offset is reset to 105, not to 0, and the reference row to 27.
    EXPECT_EQ(l.paperOffsetX, 105);
    EXPECT_EQ(l.paperOffsetY, 0);
    EXPECT_EQ(l.referenceRow, 27);
}

TEST(NewScoreReset, KeepsOptionsVoiceKindsUndoPositionsAndModifiedFlag)
{
    makeUsedScore();
    SettingsArray& s = settings();
    s[S::accentFactor] = 1.7f;
    s[S::barsPerLine] = -1;
    s[S::documentModified] = 1;
    // The eight undo positions start at settings index 660.
    const float positions[] = {3, 0, 0, 7, 12, 1, 9, 4};  // 660..667
    for (int i = 0; i < 8; ++i)
        s[S::undoStart + i] = positions[i];
    // Notation kinds are kept in the tables, not the settings, and the reset must leave them as
    // well.
    tables().setNotationKind(0, 5);
    tables().setNotationKind(1, 1);

    ResetScoreDefaults();

    EXPECT_EQ(s[S::accentFactor], 1.7f);
    EXPECT_EQ(s[S::barsPerLine], -1);
    EXPECT_EQ(s[S::documentModified], 1);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s[S::undoStart + i], positions[i]) << "settings index " << S::undoStart + i;
    EXPECT_EQ(tables().notationKind(0), 5);
    EXPECT_EQ(tables().notationKind(1), 1);
}

// The reset neither reads nor changes the voices' kinds: a used score reset
// with its voices in numbered or in staff notation gives the same empty
// score once the kinds are set alike. (The score fuzz targets start each
// input from the empty score the last one ended with, whatever its kinds.)
TEST(NewScoreReset, IsTheSameWhateverTheVoiceKinds)
{
    // Each run starts from a fresh process state and sets the kinds back to 1 after the reset. The
    // written score bytes and every setting can then be compared between a numbered (1) and a
    // staff (5) start.
    auto resetWithKinds = [](int kind) {
        resetProcessState();
        makeUsedScore();
        SetVoiceKinds(kind);
        ResetScoreDefaults();
        SetVoiceKinds(1);
        return std::pair{WriteScoreBytes(), settings()};
    };
    const auto [numbered, numberedSettings] = resetWithKinds(1);
    const auto [staff, staffSettings] = resetWithKinds(5);
    EXPECT_EQ(staff, numbered);
    for (int i = 0; i < SettingsArray::size; ++i)
        EXPECT_EQ(staffSettings[i], numberedSettings[i]) << "settings index " << i;
}

TEST(NewScoreReset, UndoRingsAreEmptiedAndTheCommandsDisabled)
{
    // The first reset gives a clean start. The two cells recorded next land in ring 4, the slot
    // chosen by the undo position.
    ResetScoreDefaults();
    SettingsArray& s = settings();
    s[S::undoPos] = 4;
    RecordUndoCell(5, Row::Main, 0);
    RecordUndoCell(6, Row::Main, 0);
    SetUndoEnabled(true);
    SetRedoEnabled(true);
    ASSERT_EQ(UndoRing(4).count(), 2);

    ResetScoreDefaults();

    // The reset keeps the undo position, empties every undo and redo ring, and disables both
    // commands.
    EXPECT_EQ(s[S::undoPos], 4);
    for (int slot = 0; slot < UndoRingSize; ++slot) {
        EXPECT_EQ(UndoRing(slot).count(), 0) << slot;
        EXPECT_EQ(RedoRing(slot).count(), 0) << slot;
    }
    EXPECT_FALSE(UndoEnabled());
    EXPECT_FALSE(RedoEnabled());
}

TEST(NewScoreReset, ZoomPageFontsAndLineHeightsReturnToTheDefaults)
{
    makeUsedScore();
    ASSERT_TRUE(SetZoomScale(1.5));
    ApplyGridZoom();
    layoutMetrics().PageBase.width = 20000;
    scoreHeader().font(1).name = "SimHei";
    // The line-map stub maps positions 0 to 32 one-to-one, so the heights of all 33 lines are
    // computed.
    startupServices().buildLineMaps = [] {
        for (int p = 0; p <= 32; ++p)
            tables().lineMap[p] = p;
    };
    ResetScoreDefaults();

    const LayoutMetrics& m = layoutMetrics();
    const ScoreHeader& h = scoreHeader();
    EXPECT_EQ(m.ZoomScale, 1);
    EXPECT_EQ(m.ExtraColumnWidth, 120);
    EXPECT_EQ(h.columnStep, 180);
    EXPECT_EQ(m.LineSpacing, 1440);
    EXPECT_EQ(h.pageWidth, 11910);
    EXPECT_EQ(h.font(1).name, "宋体");
    EXPECT_EQ(m.PenWidths[2], 2);
    for (int line : {0, 3, 15})
        EXPECT_EQ(tables().lines[line].height, 1440) << "line " << line;
}

TEST(NewScoreReset, CallsTheWindowServicesInOrder)
{
    std::vector<std::string> calls;
    StartupServices& sv = startupServices();
    // Builds a callback that appends the given name to the call list; the names passed are string
    // literals, so the pointer stays valid.
    auto log = [&](const char* name) { return [&calls, name] { calls.push_back(name); }; };
    float zoomAtLayoutOffsets = 0;
    sv.clearLayoutOffsets = [&] {
        calls.push_back("clearLayoutOffsets");
        zoomAtLayoutOffsets = layoutMetrics().ZoomScale;
    };
    sv.resetStaffGroupingState = log("resetStaffGroupingState");
    sv.loadLayoutCentre = log("loadLayoutCentre");
    viewHooks().setVerticalScroll = [&](int value, int maximum) {
        calls.push_back("setVerticalScroll " + std::to_string(value) + " " + std::to_string(maximum));
    };
    sv.resetBarChooser = log("resetBarChooser");
    int upperLineAtLineMaps = 0;
    sv.buildLineMaps = [&] {
        calls.push_back("buildLineMaps");
        upperLineAtLineMaps = grid().upperLine();
    };
    sv.placeLineControls = log("placeLineControls");
    sv.buildGlyphCache = [&](int arg) { calls.push_back("buildGlyphCache " + std::to_string(arg)); };

    // The zoom of 2 and the 79-line grid are set before the reset, so the checks below can show
    // that the zoom is back to 1 by the first service and the grid is back to 32 lines by the line
    // maps.
    ASSERT_TRUE(SetZoomScale(2));
    grid().resizeLines(79);
    ResetScoreDefaults();

    const std::vector<std::string> expected = {
        "clearLayoutOffsets", "resetStaffGroupingState", "loadLayoutCentre", "setVerticalScroll 0 16",
        "resetBarChooser",    "buildLineMaps",           "placeLineControls", "buildGlyphCache 0"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(zoomAtLayoutOffsets, 1) << "the zoom is reset first";
    EXPECT_EQ(upperLineAtLineMaps, 32) << "the line maps are built over the fresh grid";
}

}  // namespace
}  // namespace sonorel
