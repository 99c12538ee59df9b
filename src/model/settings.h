/*
 * Names the indices of the settings table in namespace S and defines SettingsArray, which holds
 * 1701 floats behind bounds-checked access. Callers read or write a field by its S index through
 * operator[], or through whole, isOne and toggle for numeric and flag use; whole rounds with
 * roundEven, isOne compares exactly with 1, and toggle maps 0 to 1, 1 to 0 and 2 to 1. The
 * per-voice helpers add a voice or beat number to a block base, and fields hands out a run of
 * consecutive indices checked once. Any index outside 0..1700 throws std::out_of_range.
 */
#pragma once
// The program-wide settings array: one table of numbers through which the
// editor shares options, score parameters, layout values and live state.
// Each index is a named field (namespace S); per-voice and per-beat blocks
// name their base index. Flags hold 0 or 1 and toggle as |x - 1|.

#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

namespace sonorel {

namespace S {
// Indices not named here, such as 0, 1, 4 and 5, have no constant; start-up writes 430..437 by
// number instead.
inline constexpr int jukeboxSource = 2;
inline constexpr int jukeboxPage = 3;
inline constexpr int keyboardLayout = 6;
inline constexpr int playSnapshotCount = 8;
inline constexpr int lastKeyCode = 10;
inline constexpr int melodyProgram = 11;
inline constexpr int keyboardSoundMode = 13;
inline constexpr int cursorPreviewX = 23;
inline constexpr int cursorPreviewY = 24;
inline constexpr int pageRepainted = 25;
inline constexpr int cursorPreviewSaved = 26;
inline constexpr int mouseMoveCount = 28;
inline constexpr int cursorPreviewHalfWidth = 40;
inline constexpr int cursorPreviewHalfHeight = 41;
inline constexpr int lastMouseX = 51;
inline constexpr int lastMouseY = 52;
inline constexpr int firstVisibleLine = 61;
inline constexpr int lastLineIndex = 62;
inline constexpr int dragMode = 200;
inline constexpr int connectorType = 201;
inline constexpr int blockSelectionMode = 202;
// The block's end corner sits at 203..205 and its start corner at 213..215, each triple in column,
// row, line order.
inline constexpr int blockToColumn = 203;
inline constexpr int blockToRow = 204;
inline constexpr int blockToLine = 205;
inline constexpr int blockFromColumn = 213;
inline constexpr int blockFromRow = 214;
inline constexpr int blockFromLine = 215;
// pasteKind below names this same index, so writing either name changes both.
inline constexpr int blockSelectStep = 217;
inline constexpr int editCursorColumn = 218;
inline constexpr int editCursorRow = 219;
inline constexpr int editCursorLine = 221;
inline constexpr int lastPastedColumn = 224;
inline constexpr int copiedWidth = 227;
inline constexpr int layoutCentreValue = 229;
inline constexpr int tupletToolState = 230;
inline constexpr int jukeboxButton = 231;
inline constexpr int jukeboxMciOpen = 232;
inline constexpr int recordCountA = 233;
inline constexpr int recordCountB = 234;
inline constexpr int slurToolState = 235;
inline constexpr int voltaToolState = 236;
inline constexpr int hairpinToolState = 237;
// Start-up sets 100 here.
inline constexpr int tempo = 299;
inline constexpr int jukeboxContinuous = 300;
// Indexed by beat through scoreBeatVelocity(b); start-up writes b = 0..16, so the block spans
// 320..336, below saveStateOption at 351.
inline constexpr int scoreBeatVelocity = 320;  // block base
inline constexpr int saveStateOption = 351;
inline constexpr int extendedLines = 354;
// Start-up writes voices 0..16, that is 360..376, which ends before octaveShift at 380.
inline constexpr int voiceProgram = 360;  // block base
inline constexpr int octaveShift = 380;
inline constexpr int litKeyIndex = 381;
inline constexpr int keyEventBusy = 382;
inline constexpr int keyboardOctaveShift = 383;
inline constexpr int keyboardTranspose = 384;
inline constexpr int keyboardMouseToggle = 385;
inline constexpr int velocityScale = 400;
inline constexpr int octaveMarkShift = 408;
// Start-up sets both this and beatUnit to 4.
inline constexpr int beatsPerBar = 412;
inline constexpr int beatUnit = 413;
// Read through voices(), which clamps the rounded value to 1..16.
inline constexpr int voicesPerSystem = 451;
inline constexpr int hintX = 455;
inline constexpr int hintY = 456;
// Read inverted: noteOffDue() is true while this field holds 0.
inline constexpr int noteOffPending = 461;
inline constexpr int segnoFlag = 465;
inline constexpr int convVoiceCountIndex = 467;
inline constexpr int convTargetVoice = 468;
inline constexpr int convVoiceCount = 473;
inline constexpr int playAbort = 500;
inline constexpr int customLayoutMode = 600;
inline constexpr int keyBeingAssigned = 601;
// The block has 58 indices, 602..659, before undoStart at 660.
inline constexpr int keyCodes = 602;  // block base
inline constexpr int undoStart = 660;
inline constexpr int redoStart = 663;
inline constexpr int undoDirection = 664;
inline constexpr int undoRestoring = 665;
inline constexpr int undoPos = 666;
inline constexpr int redoPos = 667;
inline constexpr int selectedVoice = 671;
// Start-up writes voices 0..16, that is 700..716.
inline constexpr int voicePercussion = 700;  // block base
// Start-up writes voices 0..16, that is 740..756.
inline constexpr int voiceStyle = 740;  // block base
inline constexpr int accentFactor = 782;
inline constexpr int fermataFactor = 783;
inline constexpr int jukeboxDisplayMode = 786;
inline constexpr int jukeboxKeySum = 787;
inline constexpr int recordCapacityA = 788;
inline constexpr int recordCapacityB = 789;
inline constexpr int replayRunning = 790;
inline constexpr int signboardSlowness = 791;
inline constexpr int jukeboxPicturesOn = 792;
inline constexpr int documentModified = 793;
inline constexpr int keyboardVolume = 795;
inline constexpr int keyboardTempo = 796;
inline constexpr int accompanimentDrumNote = 797;
inline constexpr int sliderEditsDrumNote = 799;
inline constexpr int beatIndex0 = 880;
inline constexpr int beatIndex = 881;
inline constexpr int keyboardSettingsDirty = 882;
inline constexpr int velocityIgnoresBeat = 883;
// Room for 20 indices, 885..904, before patternType at 905.
inline constexpr int BeatVelocityTable = 885;  // block base
inline constexpr int patternType = 905;
inline constexpr int patternBeatCount = 906;
inline constexpr int keyboardVelocityScale = 907;
inline constexpr int transcribeStartFlag = 909;
inline constexpr int pickedPoint3 = 910;
inline constexpr int pickedPoint2 = 911;
inline constexpr int pickedPoint1 = 912;
inline constexpr int connectPointsMode = 913;
inline constexpr int accompanimentOff = 915;
inline constexpr int conversionSpacing = 916;
inline constexpr int jukeboxJustStarted = 917;
inline constexpr int jukeboxIconPhase = 918;
inline constexpr int jukeboxMarkedButton = 920;
inline constexpr int hideControlSymbols = 922;
inline constexpr int normalNoteLength = 923;
inline constexpr int normalNoteFraction = 924;
inline constexpr int staccatoLength = 925;
inline constexpr int staccatoFraction = 926;
inline constexpr int articulationPage = 927;
inline constexpr int clefAddingManual = 928;
inline constexpr int protectMode = 929;
inline constexpr int insertDeleteCount = 930;
inline constexpr int curveHeadRow = 933;
inline constexpr int redrawCursorY = 935;
inline constexpr int redrawCursorX = 936;
inline constexpr int curveHeadLine = 937;
inline constexpr int curveHeadColumn = 938;
inline constexpr int tieToolState = 939;
// Start-up writes 110 for voices 0..16, that is 940..956, below columnClearMode at 968.
inline constexpr int voiceVolume = 940;  // block base
// copyKind below is the same index.
inline constexpr int columnClearMode = 968;
inline constexpr int beatDisplayPending = 970;
inline constexpr int playBeatCount = 973;
inline constexpr int playSnapshotSlot = 975;
inline constexpr int playRestartRequest = 977;
inline constexpr int isPlaying = 978;
inline constexpr int playPosition = 979;
inline constexpr int followPlaybackOff = 980;
inline constexpr int playCommand = 981;
// deleteBarScope below is the same index, as insertBarScope is for insertOutsideBar.
inline constexpr int deleteOutsideBar = 983;
inline constexpr int insertOutsideBar = 985;
inline constexpr int deleteAllVoices = 987;
inline constexpr int insertAllVoices = 989;
inline constexpr int jukeboxDiscMode = 995;
inline constexpr int jukeboxDiscNumber = 996;
inline constexpr int accompanimentBeatType = 998;
inline constexpr int beatCounter = 999;
inline constexpr int playMode = 1002;
inline constexpr int soundWhileEditing = 1003;
inline constexpr int copyMarksShown = 1004;
inline constexpr int pureNotes = 1005;
inline constexpr int referenceRuler = 1006;
inline constexpr int autoFlip = 1007;
inline constexpr int mouseButtonDown = 1008;
inline constexpr int blockMarkValue = 1011;
inline constexpr int manualBeamToolState = 1012;
inline constexpr int checkFromColumn = 1013;
inline constexpr int checkFromRow = 1014;
inline constexpr int checkLine = 1015;
inline constexpr int checkToColumn = 1016;
inline constexpr int checkToRow = 1017;
inline constexpr int checkToLine = 1018;
inline constexpr int slurProcessMany = 1019;
inline constexpr int slurColour = 1020;
inline constexpr int optimiseMemory = 1021;
inline constexpr int closing = 1022;
inline constexpr int showCover = 1023;
inline constexpr int marqueePos = 1024;
inline constexpr int marqueeTextLength = 1027;
inline constexpr int marqueeInterval = 1028;
inline constexpr int styleChoice = 1030;
inline constexpr int toolSubMode = 1031;
inline constexpr int oneShotCommand = 1032;
inline constexpr int lastPitch = 1033;
inline constexpr int keyboardPan = 1064;
// Start-up writes pans for voices 0..15 only, 1070..1085; voicePan(16) would land on panEdit at
// 1086.
inline constexpr int voicePan = 1070;  // block base
inline constexpr int panEdit = 1086;  // block base
inline constexpr int debugNoteCount = 1105;
inline constexpr int pageSwitching = 1108;
inline constexpr int jukeboxUnloadFlag = 1109;
inline constexpr int octaveButton = 1110;
inline constexpr int durationSelector = 1112;
inline constexpr int transcriptionKey = 1117;
inline constexpr int keyDialogTarget = 1118;
inline constexpr int processLyrics = 1119;
inline constexpr int printingNow = 1121;
inline constexpr int dialogFilling = 1124;
inline constexpr int onlineTipsPresent = 1125;
inline constexpr int errorCheckMode = 1126;
inline constexpr int sessionRunningMarker = 1127;
inline constexpr int timerTicks = 1128;
// Read inverted: autosaveOn() is true while this field holds 0.
inline constexpr int autosaveOff = 1129;
inline constexpr int scrollByVoices = 1130;
inline constexpr int beautifyScore = 1131;
inline constexpr int printFileName = 1132;
inline constexpr int undoBeforeClear = 1134;
inline constexpr int barsPerLine = 1136;
inline constexpr int measureCounter = 1137;
inline constexpr int insertMode2Scope = 1138;
inline constexpr int settingsMarkMode = 1141;
inline constexpr int graceColumn = 1146;
inline constexpr int graceLine = 1147;
// Start-up writes voices 0..16, that is 1148..1164, below liveKeyboardInput at 1170.
inline constexpr int voiceGrouping = 1148;  // block base
inline constexpr int liveKeyboardInput = 1170;
inline constexpr int realtimeKeyboardEntry = 1172;
inline constexpr int midiKeyboardInput = 1173;
inline constexpr int chordStack = 1174;
inline constexpr int previewPage = 1176;
// The style block is scoreStyleCount (40) fields, 1180..1219, so its first field is hideLyrics at
// the same index.
inline constexpr int scoreStyleValues = 1180;  // block base
inline constexpr int hideLyrics = 1180;
inline constexpr int hideLineCount = 1181;
inline constexpr int hideInstrumentNames = 1182;
inline constexpr int hideBarNumbers = 1183;
inline constexpr int hideTimeSignature = 1184;
inline constexpr int hidePageNumbers = 1185;
inline constexpr int hideTitle = 1186;
inline constexpr int hideAuthors = 1187;
inline constexpr int hideTempo = 1188;
inline constexpr int hideKey = 1189;
inline constexpr int filterEmptyBarLines = 1190;
inline constexpr int noAutoMetreChange = 1191;
inline constexpr int lyricOffsetY = 1194;
inline constexpr int lyricOffsetX = 1195;
inline constexpr int titleOffsetY = 1196;
inline constexpr int titleOffsetX = 1197;
inline constexpr int pageOffsetY = 1198;
inline constexpr int pageOffsetX = 1199;
inline constexpr int lineSpacingAdjust = 1200;
inline constexpr int lyricGap = 1201;
inline constexpr int noteSpacingAdjust = 1202;
inline constexpr int dashSpacing = 1203;
inline constexpr int linesPerPage = 1204;
// Lies inside the style block, as compactLayout at 1212 does.
inline constexpr int paperClass = 1211;
// 1: the score is laid out in the compact style (layoutValues); 0, as in
// every file of the ordinary style, the ordinary one.
inline constexpr int compactLayout = 1212;
// The first named index past the style block, which ends at 1219.
inline constexpr int layoutDialogBusy = 1221;
inline constexpr int previewRefreshing = 1222;
inline constexpr int lyricBoxesActive = 1223;
inline constexpr int inputSpacingMode = 1224;
inline constexpr int mouseMoveInputFlag = 1225;
inline constexpr int repeatPassCount = 1226;
inline constexpr int dsJumpCount = 1227;
inline constexpr int dcJumpCount = 1228;
inline constexpr int paletteClick = 1230;
inline constexpr int showMetreChanges = 1231;
inline constexpr int slidePitchPick = 1233;
inline constexpr int lineSettingsMode = 1237;
inline constexpr int commonPaletteShown = 1238;
inline constexpr int insertMode = 1246;
inline constexpr int autoGrouping = 1247;
inline constexpr int keepNotesSounding = 1248;
inline constexpr int westernInstrumentSet = 1249;
// Room for 350 indices, 1250..1599, before autoBarDuration.
inline constexpr int lineToolState = 1250;  // block base
inline constexpr int autoBarDuration = 1600;
// The highest named index, within the table's 1701 entries.
inline constexpr int autoSlurType = 1601;

// Other names met for the same fields.
inline constexpr int jukeboxPictureMode = jukeboxPicturesOn;  // 0..3, the signboard's mode
inline constexpr int pasteKind = blockSelectStep;
inline constexpr int copyKind = columnClearMode;
inline constexpr int deleteBarScope = deleteOutsideBar;
inline constexpr int insertBarScope = insertOutsideBar;
// A count, not an index: fields(S::scoreStyleValues, S::scoreStyleCount) covers the whole style
// block.
inline constexpr int scoreStyleCount = 40;  // 1180..1219 kept with the score
}  // namespace S

// Nearest whole number, a half going to the even neighbour. x must lie
// within the range of long long: values that come from files are kept
// within their ranges as they are read.
inline long long roundEven(double x)
{
    // std::nearbyint follows the current floating-point rounding mode; in the default nearest mode
    // 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return static_cast<long long>(std::nearbyint(x));
}

// Every member that reaches the table goes through check or checkRange first.
class SettingsArray {
public:
    // The highest named index, autoSlurType at 1601, leaves 1602..1700 unnamed.
    static constexpr int size = 1701;  // indices 0..1700

    // Constexpr, so an index can also be tested at compile time.
    static constexpr bool contains(long long i) { return i >= 0 && i < size; }

    // Returns a reference into the table, so s[i] = x writes the field; check throws before any
    // out-of-range access.
    float& operator[](long long i) { return v_[check(i)]; }
    // The const overload returns a copy of the value.
    float operator[](long long i) const { return v_[check(i)]; }

    // The field as a whole number (nearest, half to even).
    long long whole(long long i) const { return roundEven((*this)[i]); }
    // Flags and switches: tests compare with 1.
    bool isOne(long long i) const { return (*this)[i] == 1.0f; }
    // Menu-style toggle: |x - 1| (a 2 becomes 1, not 0).
    void toggle(long long i) { (*this)[i] = std::fabs((*this)[i] - 1.0f); }

    // The fields first .. first + count - 1 (a per-voice block, say), bounds
    // checked once: setting or reading a whole block costs one check.
    std::span<float> fields(long long first, int count)
    {
        // Example: fields(S::voiceVolume, 17) checks 940..956 once; a count of 0 gives an empty
        // span, and a negative count or an end past 1701 throws.
        checkRange(first, count);
        // The span views the array itself, so writes through it change the settings; it stays
        // valid as long as this SettingsArray does.
        return {v_ + first, static_cast<std::size_t>(count)};
    }
    // The read-only twin, for a const SettingsArray.
    std::span<const float> fields(long long first, int count) const
    {
        checkRange(first, count);
        return {v_ + first, static_cast<std::size_t>(count)};
    }

    // Per-voice blocks.
    float& voiceProgram(int v) { return (*this)[S::voiceProgram + v]; }
    // Each per-voice accessor is operator[] on base + v, so v is checked only against the whole
    // table, not against its block: voicePan(16) reaches panEdit.
    float& voicePercussion(int v) { return (*this)[S::voicePercussion + v]; }
    float& voiceStyle(int v) { return (*this)[S::voiceStyle + v]; }
    float& voiceVolume(int v) { return (*this)[S::voiceVolume + v]; }
    float& voicePan(int v) { return (*this)[S::voicePan + v]; }
    float& voiceGrouping(int v) { return (*this)[S::voiceGrouping + v]; }
    float& scoreBeatVelocity(int b) { return (*this)[S::scoreBeatVelocity + b]; }

    // Fields whose stored value reads the other way round.
    bool noteOffDue() const { return (*this)[S::noteOffPending] == 0.0f; }
    // Like noteOffDue, true while the stored value is exactly 0.
    bool autosaveOn() const { return (*this)[S::autosaveOff] == 0.0f; }

    // Voices per system, kept within 1..16 for callers that divide by it.
    int voices() const
    {
        // Rounded half to even, so 2.5 counts as 2 voices.
        long long v = whole(S::voicesPerSystem);
        // Example: 0 or a negative value gives 1, 20 gives 16, 3 stays 3.
        return v < 1 ? 1 : (v > 16 ? 16 : static_cast<int>(v));
    }

private:
    // Converts only after the test, so operator[] can index v_ with the result.
    static std::size_t check(long long i)
    {
        // Example: -1 or 1701 throws, with the index in the message as "settings index 1701".
        if (!contains(i))
            throw std::out_of_range("settings index " + std::to_string(i));
        return static_cast<std::size_t>(i);
    }
    static void checkRange(long long first, int count)
    {
        // Example: first 1690 with count 20 ends at 1710 > 1701 and throws; first 1681 with count
        // 20 ends at 1701 and its last field is 1700.
        if (count < 0 || first < 0 || first + count > size)
            throw std::out_of_range("settings fields " + std::to_string(first) + " + " + std::to_string(count));
    }
    // Value-initialised, so every field starts at 0 until start-up or a reader writes it.
    float v_[size] = {};
};

// The one settings array of the process.
SettingsArray& settings();

}  // namespace sonorel
