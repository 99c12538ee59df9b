#pragma once
// The import's round trip: a MIDI file imported as numbered or as staff
// notation, exported again with BuildMidiFile and read back with the
// program's bounded reading core (not the export's own code), compared
// voice by voice with the notes of the original. Also a seeded maker of
// small MIDI files that hold what imported scores are made of: 1-4 voices
// in 4/4 or 3/4, notes and chords of every value the import writes, dotted
// values, notes tied over bar lines (over a whole bar too), rests, pitches
// outside the key and a key signature or none; chord notes sent in any
// order, and bars with a flat and the natural of its letter in turn or a
// chromatic run; played in time as files from elsewhere are: very short
// chords before rests, onsets a few ticks off the beat, and the tempo set
// again just before the first note.

#include <cstdint>
#include <string>
#include <vector>

#include "instruments/smf_builder.h"

namespace sonorel::test {

// A note of a file: where it starts, in quarter-note beats, and its key.
struct BeatNote {
    double beat = 0;
    int key = 0;
};
// The notes of each voice, in time order (the keys of a chord rising).
using VoiceNotes = std::vector<std::vector<BeatNote>>;

struct GeneratedPiece {
    unsigned seed = 0;
    int voices = 1;
    int beatsPerBar = 4;
    int bars = 0;
    int keySharps = 0;      // of the key signature, when it has one
    bool keySignature = false;
    int scaleTonic = 0;     // pitch class of the scale the notes keep to
    int tempo = 0;          // in force at the first note, beats per minute
    Bytes file;
    VoiceNotes notes;       // what the file holds, voice by voice
};

// The piece of this seed (the same on every run and machine).
GeneratedPiece GeneratePiece(unsigned seed);

// The notes of a file as the import takes its voices: the tracks that hold
// notes, not all on the drum channel, in track order (a format-0 file is
// one voice), without the drum channel's notes, which it does not write. Read with the program's bounded reader, which also takes the
// damaged files the import takes.
VoiceNotes ImportVoicesOfFile(const Bytes& file);

// One imported voice against its original.
struct VoiceFigures {
    double pitchAgreement = 0;  // longest common pitch sequence / the longer sequence
    int notes = 0;              // notes of the original
    int matched = 0;            // notes paired with an exported note of their pitch
    int onsetsInPlace = 0;      // matched notes within the quantum of their original onset
    double drift = 0;           // onset offset of the last matched note less that of the first
    bool outOfStep = false;     // |drift| beyond the quantum
};

// The import's quantum for the figures: a quarter beat.
inline constexpr double RoundTripQuantum = 0.25;

struct RoundTripResult {
    bool imported = false;
    std::string why;  // when not imported or not read back
    int tempo = 0;    // of the imported score
    std::string unwritten;  // the import's report of the notes it did not write
    long unwrittenCount = 0;
    std::string warning;    // the import's warning about a damaged file
    std::vector<VoiceFigures> voices;
    VoiceNotes exported;
};

// Imports the file as numbered (1) or staff (2) notation into a fresh
// model, exports it, reads the export back and compares.
RoundTripResult RunRoundTrip(const Bytes& file, const VoiceNotes& original, int notationKind);

// Compares one voice.
VoiceFigures CompareVoice(const std::vector<BeatNote>& original, const std::vector<BeatNote>& exported);

// The figures of many voices: the median pitch agreement, the share of
// onsets in place and the voices out of step.
struct RoundTripSummary {
    double medianPitchAgreement = 0;
    double onsetsInPlace = 0;  // 0..1
    int outOfStep = 0;
    int voices = 0;
    std::string text() const;
};
RoundTripSummary Summarise(const std::vector<VoiceFigures>& voices);

// A note of timedImportFile: onset and length in ticks, key.
struct TimedImportNote {
    long tick, length;
    int key;
};
// A format-1 file: a conductor track (4/4 and the tempos, in beats per
// minute at their ticks) and one track of the notes; at one tick the
// note-offs come first, or the note-ons when `onsFirst` is set.
Bytes timedImportFile(int division, const std::vector<std::pair<long, int>>& tempos,
                      const std::vector<TimedImportNote>& notes, bool onsFirst = false);
// The notes of the file's first voice as the export of its import as
// `kind` plays them, (beat, key) in time order, the keys of a chord rising.
std::vector<std::pair<double, int>> PlayedByExport(const Bytes& file, int kind);

}  // namespace sonorel::test
