// The import's round trip over a folder of MIDI files from elsewhere, when
// SONOREL_ROUND_TRIP_FOLDER names one: each file is imported as numbered and
// as staff notation and its figures printed, with the voices out of step and
// the tempo the score took, and the notes matched of all. Nothing is held:
// the figures are for reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "round_trip_support.h"

namespace sonorel {
namespace {

using test::VoiceFigures;

TEST(ImportRoundTrip, FolderOfFilesFigures)
{
    const char* folder = std::getenv("SONOREL_ROUND_TRIP_FOLDER");
    if (!folder || !*folder)
        GTEST_SKIP() << "SONOREL_ROUND_TRIP_FOLDER names no folder";
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && (ext == ".mid" || ext == ".midi"))
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<VoiceFigures> figures[2];
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        const test::Bytes file((std::istreambuf_iterator<char>(in)), {});
        const test::VoiceNotes original = test::ImportVoicesOfFile(file);
        for (int kind : {1, 2}) {
            const test::RoundTripResult r = test::RunRoundTrip(file, original, kind);
            const char* name = kind == 1 ? "numbered" : "staff";
            if (!r.imported || !r.why.empty()) {
                std::cout << path.filename().string() << " " << name << ": " << r.why << std::endl;
                continue;
            }
            figures[kind - 1].insert(figures[kind - 1].end(), r.voices.begin(), r.voices.end());
            std::cout << path.filename().string() << " " << name << ": tempo " << r.tempo << ", "
                      << test::Summarise(r.voices).text() << std::endl;
        }
    }
    for (int kind : {1, 2}) {
        long notes = 0, matched = 0;
        for (const VoiceFigures& f : figures[kind - 1]) {
            notes += f.notes;
            matched += f.matched;
        }
        std::cout << paths.size() << " files, " << (kind == 1 ? "numbered" : "staff") << ": "
                  << test::Summarise(figures[kind - 1]).text() << ", notes matched " << matched << " of " << notes
                  << std::endl;
    }
}

}  // namespace
}  // namespace sonorel

