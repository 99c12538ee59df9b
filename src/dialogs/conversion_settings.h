#pragma once
// The choices of the numbered-conversion settings ("简谱转换设置"): how many
// voices the score gets, the voice to write into, a spacing value and the
// key of the transcription. They live in the settings array, so the dialog
// shows them again when it next opens; the voice count reaches the score
// only when the conversion starts.
//
// Values that come from a damaged settings file are brought back into their
// ranges here: every cycle ends inside its range, and the voice count the
// start applies is always 1..16.

#include <QString>
#include <cstdint>
#include <optional>

namespace sonorel {

// Fields of the settings array the background clicks keep: the clock time
// of the last click and the count of quick clicks.
inline constexpr int ConversionClickTimeField = 474;
inline constexpr int ConversionClickCountField = 475;

// Voice counts the dialog offers, by convVoiceCountIndex 0..4; 0 for any
// other index.
int ConversionVoiceCountOf(long long index);

// Panel captions: "声部数目 4", "第几声部 2" (the voice from 1), "转换空隔 3".
// The voice-count caption is empty for an index outside 0..4.
QString ConversionVoiceCountCaption(long long index);
QString ConversionTargetVoiceCaption(long long targetVoice);
QString ConversionSpacingCaption(long long spacing);

// The Load step: a valid index sets convVoiceCount to its count.
void LoadConversionSettings();

// The panels' clicks.
// Next voice count (1, 2, 4, 8, 16, then 1 again); the target voice goes back to the first.
void CycleConversionVoiceCount();
// Next voice to write into, within the chosen count.
void CycleConversionTargetVoice();
// Next spacing, 1..8.
void CycleConversionSpacing();

// The voice count the start applies: convVoiceCount, 1 where it is outside 1..16.
int ConversionVoiceCount();

// A click on the dialog's background at clock time `nowMs`. Five clicks,
// each within 300 ms of the one before, ask for the help window: returns
// true on the fifth (and the count starts again).
bool ConversionBackgroundClick(std::int64_t nowMs);

// The start (wxpzhn): when the chosen voice count differs from the score's,
// asks first; "No" returns false and changes nothing. "Yes" sets the count,
// refreshes the voice-count menu and removes the bar lines and the undo
// history. Then the numbered entry begins at the start of the score, in the
// key `chosenKey` (semitones above C plus 2) when the user picked one, else
// in the key in force there. Returns true when the entry began.
bool StartNumberedConversion(std::optional<int> chosenKey);

}  // namespace sonorel
