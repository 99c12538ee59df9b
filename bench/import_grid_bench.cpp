// Where imported notes stand: every note of a MIDI file that lies within
// 0.02 beat of a sixteenth is looked for in the imported score, at that
// sixteenth, as the compile pass plays it, for numbered and for staff
// notation. Prints each file's share of such notes in place and, as
// counters, the median and the lowest share of the files and how many keep
// less than 98%.
//
// The files are made here, the same on every run: bass lines and chord parts
// played at 90-95% of their values and a few ticks off the beat, with rests
// between the notes; let-ring accompaniments whose note-ons come before the
// note-offs of the held notes at one tick; swung eighths and triplets (not
// on the grid, so only their notes on the beat count); melodies with ties
// over bar lines. SONOREL_IMPORT_GRID_FOLDER names a folder of .mid files
// to measure instead; SONOREL_IMPORT_GRID_MISSED lists the notes missed, and
// SONOREL_IMPORT_GRID_EXPORTS names a folder for what MIDI export writes of
// each imported score (to compare two builds).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "../tests/instruments/smf_builder.h"
#include "midiin/midi_import.h"
#include "midiin/smf_core.h"
#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "platform/message_box.h"
#include "playback/compile_pass.h"
#include "playback/midi_export.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

using test::Bytes;
using test::TrackBuilder;

// ---- the files ----

struct PlayedNote {
    long on, off;
    int key;
};

enum class Part { Bass, Chords, LetRing, Swing, Triplets, Melody };

struct PieceShape {
    int division = 480;
    int beats = 4;
    int bars = 16;
    int tempo = 100;
    int keySharps = 0;
    bool keySignature = true;
    std::vector<Part> parts;
};

class Player {
public:
    Player(const PieceShape& shape, std::mt19937& rng) : s_(shape), rng_(rng) {}

    // A length of `beats` sounding 90-95% of its value, from an onset a few
    // ticks off the beat.
    void play(double at, double beats, std::vector<int> keys)
    {
        const double share = real(0.90, 0.95);
        for (int key : keys) {
            const long on = onset(at);
            notes_.push_back({on, on + std::max(1L, std::lround(beats * share * s_.division)), key});
        }
    }
    // An onset a few ticks off the beat, in ticks.
    long onset(double at) { return std::max(0L, tick(at) + wobble()); }
    void sound(long on, long off, int key) { notes_.push_back({on, std::max(on + 1, off), key}); }
    std::vector<PlayedNote>& notes() { return notes_; }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

private:
    long tick(double beat) const { return std::lround(beat * s_.division); }
    long wobble() { return pick(0, 3) == 0 ? 0 : pick(-3, 3); }

    const PieceShape& s_;
    std::mt19937& rng_;
    std::vector<PlayedNote> notes_;
};

// Scale steps of the piece's key around a root.
int scaleKey(int tonic, int root, int step)
{
    static constexpr int major[7] = {0, 2, 4, 5, 7, 9, 11};
    const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
    const int degree = step - 7 * octave;
    return root + ((tonic % 12) + 12) % 12 + 12 * octave + major[degree];
}

std::vector<int> triad(int tonic, int root, int step)
{
    return {scaleKey(tonic, root, step), scaleKey(tonic, root, step + 2), scaleKey(tonic, root, step + 4)};
}

void playPart(Part part, const PieceShape& s, Player& p, int tonic)
{
    const int B = s.beats;
    long ringOnset = -1;  // the next bar's first onset of a picked chord, where its last notes end
    for (int bar = 0; bar < s.bars; ++bar) {
        const double b0 = bar * B;
        const int harmony = p.pick(0, 5);
        switch (part) {
        case Part::Bass: {
            const int root = scaleKey(tonic, 36, harmony);
            switch (p.pick(0, 3)) {
            case 0:  // quarters on the strong beats, rests between
                for (int beat = 0; beat < B; beat += 2)
                    p.play(b0 + beat, 1, {beat == 0 ? root : root + 7});
                break;
            case 1:  // a dotted quarter and an eighth, then a quarter
                p.play(b0, 1.5, {root});
                p.play(b0 + 1.5, 0.5, {root + 7});
                p.play(b0 + 2, 1, {root + 12});
                break;
            case 2:  // walking quarters
                for (int beat = 0; beat < B; ++beat)
                    p.play(b0 + beat, 1, {scaleKey(tonic, 36, harmony + beat)});
                break;
            default:  // eighths with a rest on the offbeat of the last beat
                for (int e = 0; e < 2 * B - 1; ++e)
                    p.play(b0 + 0.5 * e, 0.5, {e % 2 ? root + 12 : root});
                break;
            }
            break;
        }
        case Part::Chords: {
            const std::vector<int> chord = triad(tonic, 60, harmony);
            switch (p.pick(0, 3)) {
            case 0:  // a chord on every beat
                for (int beat = 0; beat < B; ++beat)
                    p.play(b0 + beat, 1, chord);
                break;
            case 1:  // off-beat stabs
                for (int beat = 0; beat < B; ++beat)
                    p.play(b0 + beat + 0.5, 0.5, chord);
                break;
            case 2:  // a half, then quarters or a rest
                p.play(b0, 2, chord);
                if (B > 2 && p.pick(0, 1))
                    p.play(b0 + 2, 1, chord);
                break;
            default:  // syncopated: dotted quarter, dotted quarter, quarter
                p.play(b0, 1.5, chord);
                p.play(b0 + 1.5, B == 4 ? 1.5 : 1, chord);
                if (B == 4)
                    p.play(b0 + 3, 1, chord);
                break;
            }
            break;
        }
        case Part::LetRing: {
            // A picked chord: the notes of each half bar (the whole of a 3/4
            // bar) ring on until the next half bar's first note starts.
            const std::vector<int> chord = triad(tonic, 48, harmony);
            const double step = p.pick(0, 1) ? 0.5 : 0.25;
            const int count = static_cast<int>(B / step);
            const int perGroup = B == 4 ? count / 2 : count;
            std::vector<long> ons;
            for (int k = 0; k <= count; ++k)
                ons.push_back(k == 0 && ringOnset >= 0 ? ringOnset : p.onset(b0 + k * step));
            if (bar + 1 == s.bars)
                ons.back() = std::lround((b0 + B) * s.division);
            ringOnset = ons.back();
            for (int k = 0; k < count; ++k) {
                const auto groupEnd = static_cast<std::size_t>((k / perGroup + 1) * perGroup);
                const int key = chord[static_cast<std::size_t>(k % 3)] + 12 * ((k / 3) % 2);
                p.sound(ons[static_cast<std::size_t>(k)], ons[groupEnd], key);
            }
            break;
        }
        case Part::Swing: {
            // Swung eighths: the offbeat at two thirds of the beat.
            for (int beat = 0; beat < B; ++beat) {
                p.play(b0 + beat, 2.0 / 3, {scaleKey(tonic, 67, harmony + beat)});
                if (p.pick(0, 3) != 0)
                    p.play(b0 + beat + 2.0 / 3, 1.0 / 3, {scaleKey(tonic, 67, harmony + beat + 1)});
            }
            break;
        }
        case Part::Triplets: {
            for (int beat = 0; beat < B; ++beat) {
                if (p.pick(0, 1)) {
                    for (int k = 0; k < 3; ++k)
                        p.play(b0 + beat + k / 3.0, 1.0 / 3, {scaleKey(tonic, 67, harmony + k)});
                } else {
                    p.play(b0 + beat, 1, {scaleKey(tonic, 67, harmony)});
                }
            }
            break;
        }
        case Part::Melody: break;  // played over the bar lines, below
        }
    }
    if (part != Part::Melody)
        return;
    // Values from a sixteenth to a half on their grid, a rest now and then,
    // and some notes held over a bar line.
    const double end = static_cast<double>(s.bars) * B;
    for (double at = 0; at < end - 1e-9;) {
        static constexpr double values[] = {0.25, 0.5, 0.75, 1, 1.5, 2};
        double v = values[p.pick(0, 5)];
        while (v > 0.25 && std::fmod(at, std::min(v, 1.0)) > 1e-9)
            v = v == 1.5 ? 1 : v == 0.75 ? 0.5 : v / 2;
        const double barEnd = (std::floor(at / B + 1e-9) + 1) * B;
        if (at + v > barEnd + 1e-9 && (barEnd >= end || p.pick(0, 1) == 0))
            v = barEnd - at;
        if (at == 0 || p.pick(0, 7) != 0)
            p.play(at, v, {scaleKey(tonic, 72, p.pick(-3, 6))});
        at += v;
    }
}

// A format-1 file of the piece: a conductor track and one track a part;
// note-offs before note-ons at one tick, but in the let-ring parts the new
// note's note-on comes first.
Bytes pieceFile(const PieceShape& s, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<TrackBuilder> tracks(1);
    TrackBuilder& conductor = tracks[0];
    conductor.ev(0, {0xFF, 0x58, 0x04, s.beats, 2, 24, 8});
    if (s.keySignature)
        conductor.ev(0, {0xFF, 0x59, 0x02, s.keySharps & 0xFF, 0});
    conductor.tempo(0, static_cast<std::uint32_t>(60000000 / s.tempo));
    conductor.end();
    const int tonic = (7 * s.keySharps % 12 + 12) % 12;
    for (std::size_t t = 0; t < s.parts.size(); ++t) {
        Player player(s, rng);
        playPart(s.parts[t], s, player, tonic);
        struct Event {
            long tick;
            int order;
            int status, key;
        };
        const bool onsFirst = s.parts[t] == Part::LetRing;
        std::vector<Event> events;
        const int channel = static_cast<int>(t);
        for (const PlayedNote& n : player.notes()) {
            events.push_back({n.on, onsFirst ? 0 : 1, 0x90 | channel, n.key});
            events.push_back({n.off, onsFirst ? 1 : 0, 0x80 | channel, n.key});
        }
        std::stable_sort(events.begin(), events.end(),
                         [](const Event& a, const Event& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
        TrackBuilder track;
        track.ev(0, {0xC0 | channel, 0});
        long last = 0;
        for (const Event& e : events) {
            track.ev(static_cast<std::uint32_t>(e.tick - last), {e.status, e.key, (e.status & 0xF0) == 0x90 ? 80 : 0});
            last = e.tick;
        }
        track.end();
        tracks.push_back(track);
    }
    return test::buildSmf(1, s.division, tracks);
}

struct NamedFile {
    std::string name;
    Bytes bytes;
};

std::vector<NamedFile> generatedFiles()
{
    const std::vector<std::vector<Part>> mixes = {
        {Part::Bass},
        {Part::Chords},
        {Part::LetRing},
        {Part::Melody, Part::Bass},
        {Part::Melody, Part::Chords, Part::Bass},
        {Part::Swing, Part::Bass},
        {Part::Triplets, Part::Chords},
        {Part::LetRing, Part::Bass},
        {Part::Melody, Part::LetRing},
        {Part::Chords, Part::Bass},
    };
    static constexpr int divisions[] = {96, 120, 192, 384, 480, 960};
    std::vector<NamedFile> files;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed * 7919u);
        PieceShape s;
        s.parts = mixes[(seed - 1) % mixes.size()];
        s.division = divisions[rng() % 6];
        s.beats = rng() % 3 == 0 ? 3 : 4;
        s.bars = 12 + static_cast<int>(rng() % 12);
        s.tempo = 70 + static_cast<int>(rng() % 80);
        s.keySharps = static_cast<int>(rng() % 7) - 3;
        s.keySignature = rng() % 4 != 0;
        char name[64];
        std::snprintf(name, sizeof name, "generated-%02u.mid", seed);
        files.push_back({name, pieceFile(s, seed)});
    }
    return files;
}

std::vector<NamedFile> folderFiles(const std::string& folder)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (entry.is_regular_file() && (ext == ".mid" || ext == ".midi"))
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<NamedFile> files;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        files.push_back({path.filename().string(), Bytes(std::istreambuf_iterator<char>(in), {})});
    }
    return files;
}

// ---- the measurement ----

// (beat, key) of a note.
using Onset = std::pair<double, int>;

// The notes of the voices the import takes (tracks with notes, not all on
// the drum channel, in order; a format-0 file is one voice), drum notes left out.
std::vector<std::vector<Onset>> fileVoices(const Bytes& file)
{
    std::vector<std::vector<Onset>> voices;
    const MidiBytes bytes(file.data(), file.size());
    const SmfHeaderResult header = ReadSmfHeader(bytes);
    if (!header.header)
        return voices;
    const double division = header.header->division;
    std::uint64_t at = 14;
    for (int t = 0; t < header.header->trackCount && voices.size() < 16; ++t) {
        const auto chunk = FindTrackChunk(bytes, at);
        if (!chunk)
            break;
        at = chunk->next;
        SmfTrackReader reader(chunk->data);
        SmfEvent e;
        long tick = 0;
        bool drumsOnly = true;
        std::vector<Onset> notes;
        while (reader.next(e)) {
            tick += e.delta;
            if ((e.status & 0xF0) == 0x90 && e.dataCount == 2 && e.data[1] > 0) {
                const bool drum = (e.status & 0x0F) == 9;
                drumsOnly = drumsOnly && drum;
                if (!drum)
                    notes.push_back({tick / division, e.data[0]});
            }
            if (e.isEndOfTrack())
                break;
        }
        if (!notes.empty() && (!drumsOnly || header.header->format == 0))
            voices.push_back(std::move(notes));
    }
    return voices;
}

// The notes the compile pass plays for a MIDI file, voice by voice, at their
// onsets in beats: a column lasts its first note's written value times its
// share (in thousandths), a whole rest on a staff the bar, in whole ticks of
// the export (a tie's share is rounded to a thousandth).
std::vector<std::vector<Onset>> playedVoices()
{
    const CompiledScore score = CompileScoreForMidiFile();
    const double bar = settings()[S::beatsPerBar] * 4.0 / std::max(1.0f, settings()[S::beatUnit]);
    auto beatsOf = [&](const CompiledNote& n) {
        const ScoreCell& cell = grid().get(n.column, n.row, n.line);
        const bool wholeRest = n.staff && cell.音符头 == 2 && cell.增减时线 == 3;
        const double beats = (wholeRest ? bar : NoteBeats(cell.增减时线)) * n.noteMs / 1000.0;
        return std::round(beats * MidiTicksPerQuarter) / MidiTicksPerQuarter;
    };
    std::vector<std::vector<Onset>> voices(static_cast<std::size_t>(std::max(score.voices, 0)));
    std::map<int, double> clock;  // voice: where the column being walked starts, in beats
    std::map<int, std::tuple<int, int, double>> column;  // voice: (column, line, its length)
    for (const CompiledNote& n : score.notes) {
        if (n.voice < 1 || n.voice > static_cast<int>(voices.size()))
            continue;
        auto& [c, l, length] = column.try_emplace(n.voice, -1, -1, 0.0).first->second;
        if (n.column != c || n.line != l) {
            clock[n.voice] += length;
            c = n.column;
            l = n.line;
            length = 0;
        }
        if (n.noteMs != 0 && length == 0)
            length = beatsOf(n);
        if (!n.rest && !n.tiedOn)
            voices[static_cast<std::size_t>(n.voice - 1)].push_back({clock[n.voice], n.key});
    }
    return voices;
}

struct FileShare {
    int onGrid = 0, inPlace = 0;
    double percent() const { return onGrid == 0 ? 100.0 : 100.0 * inPlace / onGrid; }
};

// Lists the notes missed (SONOREL_IMPORT_GRID_MISSED set): voice, beat, key,
// and the notes the score plays near that beat.
void listMissed(std::size_t v, const Onset& o, const std::vector<Onset>& played)
{
    std::printf("  voice %zu: %.3f key %d; played near it:", v + 1, o.first, o.second);
    for (const Onset& p : played)
        if (std::abs(p.first - o.first) <= 1)
            std::printf(" %.3f/%d", p.first, p.second);
    std::printf("\n");
}

FileShare measure(const std::vector<std::vector<Onset>>& file, const std::vector<std::vector<Onset>>& played)
{
    static const bool listing = std::getenv("SONOREL_IMPORT_GRID_MISSED") != nullptr;
    FileShare share;
    for (std::size_t v = 0; v < file.size(); ++v) {
        std::multimap<std::pair<long, int>, bool> heard;  // (sixteenth, key)
        if (v < played.size())
            for (const Onset& o : played[v]) {
                const double q = o.first * 4;
                if (std::abs(q - std::round(q)) < 1e-3)
                    heard.emplace(std::make_pair(std::lround(q), o.second), true);
            }
        for (const Onset& o : file[v]) {
            const double q = o.first * 4;
            if (std::abs(q - std::round(q)) > 0.02 * 4)
                continue;
            ++share.onGrid;
            const auto it = heard.find({std::lround(q), o.second});
            if (it != heard.end()) {
                ++share.inPlace;
                heard.erase(it);
            } else if (listing) {
                listMissed(v, o, v < played.size() ? played[v] : std::vector<Onset>{});
            }
        }
    }
    return share;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t k = v.size();
    return k % 2 ? v[k / 2] : (v[k / 2 - 1] + v[k / 2]) / 2;
}

void BM_ImportedNotesOnTheGrid(benchmark::State& state, int notationKind)
{
    SetMessageTexts();
    InitializeProgram();
    answerMessageBoxes();
    const char* folder = std::getenv("SONOREL_IMPORT_GRID_FOLDER");
    const char* exports = std::getenv("SONOREL_IMPORT_GRID_EXPORTS");
    const std::vector<NamedFile> files = folder && *folder ? folderFiles(folder) : generatedFiles();
    std::vector<double> shares;
    for (auto _ : state) {
        shares.clear();
        for (const NamedFile& f : files) {
            SetVoiceKinds(notationKind);
            ResetScoreDefaults();
            if (!ImportMidiBytes(MidiBytes(f.bytes.data(), f.bytes.size())).ok) {
                std::printf("%s: refused\n", f.name.c_str());
                continue;
            }
            if (exports && *exports) {
                // What MIDI export writes of the imported score, to compare runs.
                std::ofstream out(std::filesystem::path(exports) /
                                  (f.name + (notationKind == 1 ? ".numbered.mid" : ".staff.mid")),
                                  std::ios::binary);
                out << BuildMidiFile(ScoreMidiTexts());
            }
            const FileShare s = measure(fileVoices(f.bytes), playedVoices());
            shares.push_back(s.percent());
            std::printf("%-28s %s %6.2f%% of %d notes on the grid\n", f.name.c_str(),
                        notationKind == 1 ? "numbered" : "staff   ", s.percent(), s.onGrid);
        }
    }
    state.counters["files"] = static_cast<double>(shares.size());
    state.counters["median_pct"] = median(shares);
    state.counters["min_pct"] = shares.empty() ? 0 : *std::min_element(shares.begin(), shares.end());
    state.counters["below_98"] =
        static_cast<double>(std::count_if(shares.begin(), shares.end(), [](double x) { return x < 98; }));
}

BENCHMARK_CAPTURE(BM_ImportedNotesOnTheGrid, numbered, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportedNotesOnTheGrid, staff, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sonorel
