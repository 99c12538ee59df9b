// Imported scores play what they show: generated MIDI files and the
// committed MIDI fixtures are imported as numbered and as staff notation,
// exported again and read back; every voice keeps its pitches, its onsets
// stay within the import's quantum, no voice falls out of step with the
// others, and a generated piece takes the tempo in force at its first note.
// The figures of each run are printed (SONOREL_ROUND_TRIP_SEEDS sets how
// many generated files are tried; import_round_trip_folder_test.cpp runs a
// folder of files from elsewhere).

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "midi_test_support.h"
#include "round_trip_support.h"

namespace sonorel {
namespace {

using test::Bytes;
using test::RoundTripSummary;
using test::VoiceFigures;

constexpr int Numbered = 1, Staff = 2;
const char* kindName(int kind)
{
    return kind == Numbered ? "numbered" : "staff";
}

int seedCount()
{
    const char* text = std::getenv("SONOREL_ROUND_TRIP_SEEDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 300;
}

// One file both ways; the voices' figures are added to each kind's list.
// A held file keeps every pitch and every note in place, and no voice falls
// out of step; a tempo other than 0 is the one the score must take.
void roundTrip(const std::string& what, const Bytes& file, const test::VoiceNotes& original,
               std::vector<VoiceFigures> (&figures)[3], bool held, int tempo = 0)
{
    for (int kind : {Numbered, Staff}) {
        SCOPED_TRACE(what + " as " + kindName(kind));
        const test::RoundTripResult r = test::RunRoundTrip(file, original, kind);
        ASSERT_TRUE(r.imported) << r.why;
        ASSERT_TRUE(r.why.empty()) << r.why;
        EXPECT_EQ(r.exported.size(), original.size()) << "voices exported";
        if (tempo != 0) {
            EXPECT_EQ(r.tempo, tempo) << "tempo";
        }
        for (std::size_t v = 0; v < r.voices.size(); ++v) {
            const VoiceFigures& f = r.voices[v];
            figures[kind].push_back(f);
            if (!held)
                continue;
            EXPECT_EQ(f.onsetsInPlace, f.matched) << "voice " << v << ": onsets in place";
            EXPECT_FALSE(f.outOfStep) << "voice " << v << ": drifts by " << f.drift << " beats";
            EXPECT_EQ(f.pitchAgreement, 1.0) << "voice " << v << ": pitches";
            EXPECT_EQ(f.matched, f.notes) << "voice " << v << ": notes matched";
        }
    }
}

void report(const std::string& what, std::vector<VoiceFigures> (&figures)[3])
{
    for (int kind : {Numbered, Staff}) {
        const RoundTripSummary s = test::Summarise(figures[kind]);
        std::cout << what << ", " << kindName(kind) << ": " << s.text() << std::endl;
    }
}

TEST(ImportRoundTrip, GeneratedPiecesPlayWhatTheyShow)
{
    std::vector<VoiceFigures> figures[3];
    const int seeds = seedCount();
    for (int seed = 1; seed <= seeds; ++seed) {
        const test::GeneratedPiece piece = test::GeneratePiece(static_cast<unsigned>(seed));
        roundTrip("seed " + std::to_string(seed), piece.file, piece.notes, figures, true, piece.tempo);
        if (HasFatalFailure())
            break;
    }
    report(std::to_string(seeds) + " generated files", figures);
}

// The fixtures that are whole pieces (the damaged ones, made to test the
// reader's and the clean-up's limits, have no piece to keep).
TEST(ImportRoundTrip, FixturesPlayWhatTheyShow)
{
    std::vector<VoiceFigures> figures[3];
    for (const char* name : {"midi_pickup.mid", "midi_type1_conductor.mid", "midi_type0_running.mid"}) {
        const Bytes file = test::readData(name);
        ASSERT_FALSE(file.empty()) << name;
        roundTrip(name, file, test::ImportVoicesOfFile(file), figures, true);
    }
    report("fixtures", figures);
}

}  // namespace
}  // namespace sonorel
