#pragma once
// The user's option defaults: the option fields of the settings array and
// the few option values kept outside it. Start-up writes them last, and the
// options menu's "restore the defaults" writes them again; the settings file
// then overrides what it keeps.

#include <array>
#include <cstdint>
#include <string>

namespace sonorel {

// Playback velocities of the first four beats of a bar.
inline constexpr std::array<float, 4> FirstBeatVelocities = {120, 100, 110, 90};

// The bars per line (barsPerLine) of the defaults: four.
inline constexpr int DefaultBarsPerLine = 1;

// Option values that are neither settings-array fields nor kept with the
// score (its header holds GroupBarLinesJoined and the background picture).
struct ProgramOptions {
    int barNumberBoxed = 0;              // kept in the settings file
    std::int32_t canvasBackColour = 0;   // 0x00BBGGRR
    // The user's own background picture, kept in the settings file. The
    // score's header holds the picture shown now: a new start and the
    // user's choice set both; an opened score shows its own and leaves this.
    std::string backgroundPicture;
    // 1 once the user picked how many bars a line gets (kept in the
    // settings file); until then the ready-made bar lines follow the metre.
    int barSpacingPicked = 0;
};

ProgramOptions& programOptions();

// The option defaults. Besides the options they give the score's voices
// their default volume, programs, styles, groupings and pans, the metre 4/4
// and the default beat velocities (SetVoiceAndMetreDefaults).
void SetOptionDefaults();

// Voices 0..16: volume 110, beat velocity 116, program, percussion flag,
// style and grouping 0; then metre 4/4, beat velocities 120, 100, 110, 90 for
// beats 0..3, octave shift 0, selected voice 0 and pan 64 for voices 0..15
// (voice 16 keeps its pan).
void SetVoiceAndMetreDefaults();

}  // namespace sonorel
