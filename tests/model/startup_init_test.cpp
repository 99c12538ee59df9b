// Start-up initialisation: the tables it fills (tool-bar keys, palette glyphs,
// jump table), the settings it leaves, the keyboard defaults with their pan
// messages, the option defaults, and what a failing step leaves behind.

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/jump_table.h"
#include "model/keyboard_defaults.h"
#include "model/keyboard_records.h"
#include "model/layout_values.h"
#include "model/midi_output.h"
#include "model/option_defaults.h"
#include "model/palette_glyphs.h"
#include "model/process_state.h"
#include "model/play_speed.h"
#include "model/recent_lists.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "model/startup_services.h"
#include "model/tool_button_map.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

// Each case sits just inside or just outside a range edge, so a shifted boundary in the fill fails
// on a single key. For example, -20 still maps to bar 32 while -19 already maps to bar 31, and 120
// is on bar 3 while 121 is on bar 4.
TEST(ToolButtonMap, KeysGoToTheToolBarsOfTheirButtons)
{
    // The map is only read once InitializeProgram reports success. A false return stops the test
    // here, rather than letting every key below fail with a misleading value.
    ASSERT_TRUE(InitializeProgram());
    const struct {
        int key, bar;
    } cases[] = {
        {-30, 32}, {-20, 32}, {-19, 31}, {-10, 31}, {-9, 30}, {0, 30},   {1, 0},    {10, 0},
        {11, 1},   {13, 1},   {14, 0},   {21, 2},   {23, 2},  {24, 0},   {25, 1},   {38, 0},
        {43, 0},   {44, 0},   {48, 1},   {49, 2},   {55, 0},  {56, 0},   {59, 0},   {72, 2},
        {73, 0},   {77, 0},   {78, 1},   {79, 1},   {80, 2},  {82, 2},   {83, 1},   {84, 0},
        {85, 0},   {86, 1},   {87, 1},   {88, 2},   {89, 3},  {95, 3},   {96, 2},   {97, 2},
        {98, 2},   {99, 2},   {100, 2},  {101, 3},  {120, 3}, {121, 4},  {321, 14}, {340, 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toolButtonMap()[c.key], c.bar) << "key " << c.key;
    EXPECT_EQ(toolButtonMap()[341], 0) << "keys above 340 are not filled";
}

TEST(PaletteGlyphs, StartupEntriesByCodeMinus900)
{
    ASSERT_TRUE(InitializeProgram());
    const PaletteGlyphs& p = paletteGlyphs();
    const struct {
        int symbol, x, y, glyph;
    } cases[] = {{973, 6, 15, 93},  {975, 6, 15, 78},  {976, 6, 15, 120}, {977, -5, -5, 120},
                 {1001, 6, 15, 59}, {1011, 6, 5, 75},  {1016, 6, 15, 83}, {1017, 6, 15, 84},
                 {1020, 6, 15, 110}};
    for (const auto& c : cases) {
        // The palette arrays are indexed by symbol code minus 900. Symbol 973 is read from index
        // 73, and symbol 1020 from index 120.
        const int i = c.symbol - 900;
        EXPECT_EQ(p.offsetX[i], c.x) << c.symbol;
        EXPECT_EQ(p.offsetY[i], c.y) << c.symbol;
        EXPECT_EQ(p.code[i], c.glyph) << c.symbol;
    }
    // Indices 116 and 117 are symbols 1016 and 1017, read by raw index to pin the offset of 900
    // independently of the loop's subtraction.
    EXPECT_EQ(p.code[116], 83);
    EXPECT_EQ(p.code[117], 84);
    EXPECT_EQ(p.code[100], 0) << "symbol 1000 has no entry";
    // The cursor glyph keeps its own offsets, apart from the palette arrays.
    EXPECT_EQ(cursorGlyph().offsetX, 7);
    EXPECT_EQ(cursorGlyph().offsetY, 17);
}

TEST(JumpTable, StartupWritesFirstColumnAndVoiceOfTheFirstEntries)
{
    ASSERT_TRUE(InitializeProgram());
    const JumpTable& t = jumpTable();
    // The four nested loops visit only the corners of the filled block: first index 0 or 8, second
    // 0 or 32, third 0 or 2, fourth 1 or 16.
    for (int a : {0, 8})
        for (int b : {0, 32})
            for (int c : {0, 2})
                for (int d : {1, 16}) {
                    const JumpTable::Entry& e = t.at(a, b, c, d);
                    EXPECT_EQ(e[0], 0);
                    EXPECT_EQ(e[1], 2) << "FirstColumn";
                    EXPECT_EQ(e[2], 0);
                    // The fourth field holds the last index counted from zero, so d = 16 gives 15
                    // and d = 1 gives 0.
                    EXPECT_EQ(e[3], d - 1);
                }
    // Each tuple steps one index just past the filled block (9, 33, 3, 0 or 17), or goes to the
    // far corner 22, 122, 5, 32. Each must find a default Entry, showing that start-up writes
    // nothing beyond the block.
    for (auto [a, b, c, d] : {std::array{9, 0, 0, 1}, std::array{0, 33, 0, 1}, std::array{0, 0, 3, 1},
                              std::array{0, 0, 0, 0}, std::array{0, 0, 0, 17}, std::array{22, 122, 5, 32}})
        EXPECT_EQ(t.at(a, b, c, d), (JumpTable::Entry{})) << a << " " << b << " " << c << " " << d;
    // at accepts 22 in the first index and 32 in the fourth, but throws out_of_range for 23 and
    // 33.
    EXPECT_THROW(t.at(23, 0, 0, 0), std::out_of_range);
    EXPECT_THROW(t.at(0, 0, 0, 33), std::out_of_range);
}

TEST(StartupInit, SettingsAfterStartup)
{
    ASSERT_TRUE(InitializeProgram());
    SettingsArray& s = settings();
    const struct {
        int index;
        float value;
    } cases[] = {
        {S::lastLineIndex, 15},        {S::layoutCentreValue, 0},    {S::tempo, 100},
        {S::octaveShift, 0},           {S::beatsPerBar, 4},          {S::beatUnit, 4},
        {S::voicesPerSystem, 1},       {S::selectedVoice, 0},        {S::documentModified, 0},
        {S::hideInstrumentNames, 1},   {S::lyricGap, 0},             {S::linesPerPage, 0},
        {S::paperClass, 0},            {S::jukeboxButton, 0},        {S::convVoiceCount, 1},
        {S::conversionSpacing, 2},     {S::keyboardLayout, 1},       {S::signboardSlowness, 5},
        {S::keyboardVolume, 127},      {S::keyboardTempo, 72},       {S::accompanimentDrumNote, 47},
        {S::keyboardVelocityScale, 1}, {S::accompanimentBeatType, 4}, {S::marqueeInterval, 500},
        {S::debugNoteCount, 15},       {S::jukeboxUnloadFlag, 1},    {S::transcriptionKey, 2},
        {S::commonPaletteShown, 1},    {S::slurProcessMany, 1},      {S::keyboardPan, 64},
        {S::keyboardSoundMode, 0},     {S::velocityIgnoresBeat, 0},  {S::marqueeTextLength, 0},
    };
    // Values are compared exactly as floats; every expected value is a whole number, so no
    // rounding tolerance is needed.
    for (const auto& c : cases)
        EXPECT_EQ(s[c.index], c.value) << "settings index " << c.index;
    // The setting is 116 while sections[0] below still holds 120 for the same beat type. This
    // difference shows the option defaults overwrite the setting after the start section has taken
    // its copy.
    EXPECT_EQ(s.scoreBeatVelocity(4), 116) << "the option defaults run last";
    EXPECT_EQ(s.scoreBeatVelocity(0), 120);
    EXPECT_EQ(s.scoreBeatVelocity(3), 90);
    // Start-up centres the pan of voices up to 15 at 64, and voice 16 stays 0.
    EXPECT_EQ(s.voicePan(15), 64);
    EXPECT_EQ(s.voicePan(16), 0);
    EXPECT_EQ(tables().sections[0].inUse(), 1);
    EXPECT_EQ(tables().sections[0].beatVelocity(4), 120) << "the start section is written before the option defaults";
}

TEST(StartupInit, ArraysListsAndProgramValues)
{
    // The tips are set before start-up because the marquee text length is taken from the first
    // tip. This tip has eight characters but twenty UTF-8 bytes, so the expected 8 shows
    // characters are counted.
    tipsTable().tips = {"按F1键获得帮助", "second"};
    ASSERT_TRUE(InitializeProgram());
    EXPECT_EQ(grid().upperLine(), 33);
    EXPECT_EQ(grid().lowColumn(), 0);
    EXPECT_EQ(grid().highColumn(), 59);
    // The keyboard record arrays are sized during start-up: presses reaches index 3000 and
    // messages reaches down to index -10.
    EXPECT_EQ(keyboardRecords().presses.high(), 3000);
    EXPECT_TRUE(keyboardRecords().messages.contains(-10));
    // Slots 1 to 6 of both recent lists hold the same placeholder text after start-up.
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(recentLists().files[i], "空 白");
        EXPECT_EQ(recentLists().keyboardFiles[i], "空 白");
    }
    EXPECT_EQ(settings()[S::marqueeTextLength], 8) << "characters of the first tip";
    EXPECT_EQ(playSpeed().value, 4);
    EXPECT_EQ(layoutValues().barSpacingColumns, 18);
    EXPECT_EQ(layoutValues().fontScale, 1);
    EXPECT_EQ(layoutValues().paperOffsetX, 105);
    EXPECT_EQ(tables().drumMap.at(16, 22), 38);
    // The four column X positions are evenly spaced 1440 apart, from 2580 up to 6900.
    EXPECT_EQ(layoutValues().columnXTable, (std::array<long, 4>{2580, 4020, 5460, 6900}));
    EXPECT_EQ(scoreHeader().pageWidth, 11910);
}

TEST(StartupInit, CallsTheServicesInOrder)
{
    std::vector<std::string> calls;
    StartupServices& sv = startupServices();
    // log returns a callback that appends the given name. name is captured by value, so each
    // callback keeps the literal it was made with while calls is shared by reference.
    auto log = [&](const char* name) { return [&calls, name] { calls.push_back(name); }; };
    std::string fontBeforeRegistering;
    // This hook both logs its call and snapshots font slot 1, so a single start-up checks the call
    // order and when the font slots get filled.
    sv.registerProgramFonts = [&] {
        calls.push_back("registerProgramFonts");
        fontBeforeRegistering = scoreHeader().font(1).name;
    };
    sv.listJukeboxFolder = log("listJukeboxFolder");
    ASSERT_TRUE(InitializeProgram());
    const std::vector<std::string> expected = {"registerProgramFonts", "listJukeboxFolder"};
    EXPECT_TRUE(fontBeforeRegistering.empty()) << "the font slots are set after the fonts are registered";
    EXPECT_EQ(scoreHeader().font(3).name, "黑体");
    // Only the two hooks replaced here are logged. The list fixes fonts being registered before
    // the jukebox folder is listed.
    EXPECT_EQ(calls, expected);
}

TEST(StartupInit, AFailingStepEndsTheInitialisationAndSkipsTheRest)
{
    // The jukebox step throws, and InitializeProgram is expected to turn that into a false return
    // rather than let the exception escape the test.
    startupServices().listJukeboxFolder = [] { throw std::runtime_error("no jukebox folder"); };
    EXPECT_FALSE(InitializeProgram());
    const SettingsArray& s = settings();
    EXPECT_EQ(grid().upperLine(), 33) << "steps before the failing one ran";
    EXPECT_EQ(s[S::slurProcessMany], 1);
    EXPECT_EQ(s[S::debugNoteCount], 15);
    // jukeboxUnloadFlag, the map entry for key 13 and the marquee interval are still 0. These
    // three reads stand for steps placed after the jukebox listing.
    EXPECT_EQ(s[S::jukeboxUnloadFlag], 0) << "steps after it did not";
    EXPECT_EQ(toolButtonMap()[13], 0);
    EXPECT_EQ(s[S::marqueeInterval], 0);
}

TEST(KeyboardDefaults, SendPanToEveryChannelOnTheCurrentOutput)
{
    // The recording output is installed before start-up, so every short message sent during
    // initialisation is captured in order.
    RecordingMidiOut& out = useRecordingMidiOut();
    ASSERT_TRUE(InitializeProgram());
    std::vector<std::uint32_t> expected;
    for (int channel = 0; channel < 16; ++channel)
        expected.push_back(packShortMessage(0xB0 + channel, 10, 64));
    EXPECT_EQ(out.packed(), expected);

    const SettingsArray& s = settings();
    // Row t of the table is beat type t, and entry (t, i) sits at BeatVelocityTable + 4t + i - 1.
    // Type 1 starts 4 past the base, and type 4, entry 4 lands at base + 19.
    const float table[4][4] = {{127, 0, 0, 0}, {127, 107, 0, 0}, {127, 117, 107, 0}, {127, 107, 117, 97}};
    for (int t = 1; t <= 4; ++t)
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(s[S::BeatVelocityTable + 4 * t + i - 1], table[t - 1][i - 1]) << t << "," << i;
    EXPECT_EQ(keyboardWindowValues().windowColour, 12632256);
}

TEST(OptionDefaults, RestoringKeepsTheVoiceCountAndResetsVoiceValues)
{
    SettingsArray& s = settings();
    // voicesPerSystem, autosaveOff and extendedLines are moved away from their defaults to show
    // that SetOptionDefaults leaves them as they are.
    s[S::voicesPerSystem] = 4;
    s[S::autosaveOff] = 1;
    s[S::extendedLines] = 1;
    s[S::accentFactor] = 1.9f;
    s[S::barsPerLine] = -1;
    s[S::beatsPerBar] = 6;
    s[S::beatUnit] = 8;
    s.voicePan(3) = 10;
    // voicePan(16) is set as well: the reset covers pans only up to voice 15, so this one keeps
    // its 10.
    s.voicePan(16) = 10;
    s.voiceVolume(2) = 40;
    s.voiceProgram(1) = 73;
    scoreHeader().groupBarLinesJoined = 1;
    scoreHeader().backgroundPicture = "/tmp/背景.bmp";
    programOptions().backgroundPicture = "/tmp/背景.bmp";

    // SetOptionDefaults runs on its own here, without InitializeProgram, so only its own writes
    // account for the values checked below.
    SetOptionDefaults();

    const struct {
        int index;
        float value;
    } cases[] = {
        {S::hideInstrumentNames, 1}, {S::scrollByVoices, 0},     {S::chordStack, 0},
        {S::barsPerLine, 1},         {S::pureNotes, 0},          {S::marqueeInterval, 500},
        {S::styleChoice, 1},         {S::showCover, 0},          {S::accentFactor, 1.1f},
        {S::fermataFactor, 1.5f},    {S::velocityScale, 1},      {S::insertDeleteCount, 1},
        {S::clefAddingManual, 0},    {S::protectMode, 0},        {S::staccatoLength, 3},
        {S::staccatoFraction, 0.375f}, {S::normalNoteLength, 7}, {S::normalNoteFraction, 0.875f},
        {S::saveStateOption, 0},     {S::slurProcessMany, 1},    {S::slurColour, 0},
        {S::optimiseMemory, 0},      {S::hideControlSymbols, 1}, {S::referenceRuler, 0},
        {S::autoFlip, 0},            {S::beatsPerBar, 4},        {S::beatUnit, 4},
        {S::octaveShift, 0},         {S::selectedVoice, 0},
        // Left alone:
        {S::voicesPerSystem, 4},     {S::autosaveOff, 1},        {S::extendedLines, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s[c.index], c.value) << "settings index " << c.index;
    EXPECT_EQ(s.voicePan(3), 64);
    EXPECT_EQ(s.voicePan(16), 10);
    EXPECT_EQ(s.voiceVolume(2), 110);
    EXPECT_EQ(s.voiceProgram(1), 0);
    EXPECT_EQ(scoreHeader().groupBarLinesJoined, 0);
    EXPECT_TRUE(scoreHeader().backgroundPicture.empty());
    EXPECT_TRUE(programOptions().backgroundPicture.empty());
    EXPECT_EQ(programOptions().canvasBackColour, 16777215);
    EXPECT_EQ(processState<SeZiClass>().Value, 12632256);
}

}  // namespace
}  // namespace sonorel
