#pragma once
// The walk of a play: every voice steps through its lines, one column per
// sweep (all voices in lockstep), following repeats, voltas, measure
// repeats (the measure written before the sign, measure_repeat.h, played as
// a bar of the sign's place), the first-pass jump (243), D.S., D.C., segno
// and FINE, and the result is a timed event list: note-ons at each step's
// start, note-offs once the step's sounding length (at most its written
// length) is over, and each step's column and line for the play cursors.
// A tie sounds from its first note for as long as the walk plays its notes
// one after the other; a tie into a sign's bar goes on there when the
// measure the sign plays starts with the end of a tie of the same key, and
// only the notes of a tie that the sign plays take the sign's tempo ratio.
//
// The walk's state (jump flags, pass counters, the segno flag, volta visits)
// belongs to one walk: every play starts afresh. Wherever a voice lands
// after a jump, the programs, drum flags and styles in force are those of
// that place in the written score.
// Bar columns take no time and send nothing; each note gets one note-off.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "playback/compiled_score.h"

namespace sonorel {

// Where and how far the walk runs.
struct PlayWalkFrame {
    int firstColumn = 0;  // every line is played over firstColumn .. lastColumn - 1
    int lastColumn = 0;
    int lastLineIndex = 0;
    int startLine = 1;    // 1-based line to start from (clamped; see ClampPlayStartLine)
    // The endings text of each volta start (row 16), by cell; empty = none.
    // Filled by PlayWalkFrameFromScore; tests may set it by hand.
    struct VoltaText {
        int column = 0, line = 0;
        std::string text;
    };
    std::vector<VoltaText> voltaTexts;
    // The MIDI file's reading: a volta column still acts on the structure
    // mark where the voice then stands (playback takes no mark there).
    bool voltaColumnActsOnMark = false;

    // What each voice plays with, element v for voice v: its program (the
    // drum key of a percussion voice), percussion flag and style (1: a drum
    // key moves with the written pitch, and the end waits for the written
    // length). When `voiceSetupKnown` is false the walk takes the programs
    // of the compiled channel map, percussion where the channel is 9, style 0.
    struct VoiceSetup {
        std::array<int, 17> program{};
        std::array<bool, 17> percussion{};
        std::array<int, 17> style{};
    };
    bool voiceSetupKnown = false;
    VoiceSetup voiceSetup;
    // Sections that bar columns put in force, by the cell of the bar's
    // structure mark. A marker (the bar's own section) sets every voice's
    // programs, percussion flags and styles; otherwise only the voice passing
    // the bar takes the program and percussion flag of the section it names.
    struct SectionChange {
        int column = 0, line = 0;
        bool marker = false;
        VoiceSetup setup;
    };
    std::vector<SectionChange> sectionChanges;
};

// The frame of the open score, with the start line read from the text of
// the start-line box.
PlayWalkFrame PlayWalkFrameFromScore(const CompiledScore& score, std::string_view startLineText);

// The start line from the box's text: empty or not a number means 1; the
// result lies in 1 .. lastLineIndex + 1.
int ClampPlayStartLine(std::string_view text, int lastLineIndex);

struct PlayEvent {
    double atMs = 0;          // time from the start of the play, at normal speed
    std::uint32_t message = 0;  // packed short message
    int step = -1;            // index of the step that sends it
};

struct PlayStep {
    int voice = 0;
    int column = 0, line = 0;
    double startMs = 0;
    double noteMs = 0;   // written length (0 for a bar column)
    double soundMs = 0;  // sounding length
    int channel = 0;     // the voice's channel from this step on
    bool barColumn = false;  // a column holding a structure mark: no cursor
    // The voice starts here or has jumped here (a repeat, an ending, D.S.,
    // D.C.): the settings in force are those of this place in the written
    // score (settings_at_jump.h). A measure a sign plays again is no jump:
    // it keeps the settings in force at the sign.
    bool landed = false;
    int voiceStepIndex = 0;  // 0-based count of this voice's steps
    // A step within a tie the voice holds (a column tied on, a mark between
    // the tie's notes): how far into the tie it comes, from the start of
    // the tie's first note, in the units of that note's noteMs; -1 elsewhere.
    // (startMs is where the tie ends: the tie's first step takes its time.)
    double intoTie = -1;
};

struct PlayWalk {
    std::vector<PlayEvent> events;  // by time; at one time note-offs before program changes before note-ons
    std::vector<PlayStep> steps;    // by start time, then voice
    double endMs = 0;               // when the last note of every voice has ended
};

// Walks the compiled score (playback kind). `maxSteps` bounds a walk that
// never meets its end (a voice looping for ever): the walk stops there.
PlayWalk WalkScore(const CompiledScore& score, const PlayWalkFrame& frame, int maxSteps = 1000000);

// The same walk handed out in pieces, so that a play can start on its first
// seconds while the rest is still being walked. Each piece holds the events
// and steps that nothing walked later can come before; pieces appended one
// after the other give exactly what WalkScore gives. The stream owns the
// compiled score and the frame it walks.
class PlayWalkStream {
public:
    PlayWalkStream(CompiledScore score, PlayWalkFrame frame, int maxSteps = 1000000);
    ~PlayWalkStream();
    PlayWalkStream(const PlayWalkStream&) = delete;
    PlayWalkStream& operator=(const PlayWalkStream&) = delete;

    // Walks up to `sweeps` more sweeps (every voice one column) and appends
    // to `out` what is now settled; at the end sets out.endMs. Returns true
    // when the walk is complete.
    bool walkOn(PlayWalk& out, int sweeps);
    bool complete() const;
    // Room for the whole walk, as far as it can be told before walking:
    // a step for every note and mark, an event for every note's start and
    // end (repeats make more). For a caller that collects the pieces.
    std::size_t expectedSteps() const;
    std::size_t expectedEvents() const;
    // Every event and step before this time (at normal speed) has been
    // handed out; infinity once the walk is complete.
    double settledMs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The events in a readable form, one a line ("600 on ch0 60 110"), for tests.
std::string DumpPlayEvents(const PlayWalk& walk);

}  // namespace sonorel
