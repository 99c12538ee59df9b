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
//
// Also made here: files at tick resolutions that are no multiple of 4 (their
// notes on the grid, as above); files whose key the numbered import has to
// find (a key signature written or not, C major written in front of music
// in another key, a first voice that plays only a few degrees or a
// chromatic run), counted as the key of the music against the key of the
// score; and files with notes the score cannot write as they are (strummed
// six-note chords, notes struck again at one tick or doubled at one onset,
// chord notes beyond the notation's reach): the file's notes, the notes the
// score plays, the notes the import reports as not written, what is lost
// without a word, and the notes the score plays twice.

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
#include "model/key_clef.h"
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

enum class Part { Bass, Chords, LetRing, Swing, Triplets, Melody, Dominant, Chromatic, Pentatonic };

struct PieceShape {
    int division = 480;
    int beats = 4;
    int bars = 16;
    int tempo = 100;
    int keySharps = 0;  // of the music
    bool keySignature = true;
    // The key signatures the conductor track writes, in order; none: the
    // music's when keySignature is set.
    std::vector<int> signatures;
    // A drum track after the parts that says C major.
    bool drumsSayC = false;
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
    // At most 3 ticks, and no more than a 32nd of a beat at coarse resolutions.
    long wobble()
    {
        const int most = std::min(3, s_.division / 32);
        return pick(0, 3) == 0 ? 0 : pick(-most, most);
    }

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
        case Part::Dominant: {
            // A guitar part on the dominant chord's notes only (5, 7, 2).
            for (int beat = 0; beat < B; ++beat)
                p.play(b0 + beat, 1, {scaleKey(tonic, 48, 4 + 2 * p.pick(0, 2))});
            break;
        }
        case Part::Chromatic: {
            // Chromatic runs of sixteenths up and down.
            for (int k = 0; k < 4 * B; ++k)
                p.play(b0 + 0.25 * k, 0.25, {60 + tonic % 12 + (bar % 2 ? 11 - k % 12 : k % 12)});
            break;
        }
        case Part::Pentatonic: {
            // Degrees 1, 2, 3, 5 and 6 only: no fourth, no seventh.
            static constexpr int steps[5] = {0, 1, 2, 4, 5};
            for (int beat = 0; beat < B; ++beat)
                p.play(b0 + beat, 1, {scaleKey(tonic, 60, steps[p.pick(0, 4)])});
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
    if (!s.signatures.empty())
        for (int sharps : s.signatures)
            conductor.ev(0, {0xFF, 0x59, 0x02, sharps & 0xFF, 0});
    else if (s.keySignature)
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
    if (s.drumsSayC) {
        TrackBuilder drums;
        drums.ev(0, {0xFF, 0x59, 0x02, 0, 0});
        for (int beat = 0; beat < s.bars * s.beats; ++beat)
            drums.ev(beat == 0 ? 0 : static_cast<std::uint32_t>(s.division / 2), {0x99, 36, 90})
                .ev(static_cast<std::uint32_t>(s.division - s.division / 2), {0x89, 36, 0});
        drums.end();
        tracks.push_back(drums);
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

// The melodies, bass lines and chord parts of generatedFiles at tick
// resolutions that are no multiple of 4 (and 1, 3 and 32767).
std::vector<NamedFile> oddResolutionFiles()
{
    const std::vector<std::vector<Part>> mixes = {{Part::Melody, Part::Bass}, {Part::Chords, Part::Bass}, {Part::Melody}};
    static constexpr int divisions[] = {1, 3, 25, 30, 90, 250, 1001, 32767};
    std::vector<NamedFile> files;
    unsigned seed = 100;
    for (int division : divisions)
        for (const auto& parts : mixes) {
            PieceShape s;
            s.parts = parts;
            s.division = division;
            s.bars = 12;
            s.keySharps = static_cast<int>(seed % 5) - 2;
            char name[64];
            std::snprintf(name, sizeof name, "division-%d-%u.mid", division, seed);
            files.push_back({name, pieceFile(s, seed++)});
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

enum class FileSet { generated, oddResolutions };

void BM_ImportedNotesOnTheGrid(benchmark::State& state, int notationKind, FileSet set)
{
    SetMessageTexts();
    InitializeProgram();
    answerMessageBoxes();
    const char* folder = std::getenv("SONOREL_IMPORT_GRID_FOLDER");
    const char* exports = std::getenv("SONOREL_IMPORT_GRID_EXPORTS");
    const std::vector<NamedFile> files = folder && *folder           ? folderFiles(folder)
                                         : set == FileSet::generated ? generatedFiles()
                                                                     : oddResolutionFiles();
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

// ---- keys ----

struct KeyFile {
    std::string name;
    Bytes bytes;
    int musicSharps;  // the key of the music
};

std::vector<KeyFile> keyFiles()
{
    struct Kind {
        const char* name;
        std::vector<Part> parts;
        bool signature;       // the music's own
        bool cMajorInFront;   // C major written (and nothing else)
        bool drumsSayC;       // the music's own, then a drum track that says C
    };
    const Kind kinds[] = {
        {"signature", {Part::Melody, Part::Bass}, true, false, false},
        {"no-signature", {Part::Melody, Part::Chords, Part::Bass}, false, false, false},
        {"C-in-front", {Part::Melody, Part::Chords, Part::Bass}, false, true, false},
        {"drums-say-C", {Part::Melody, Part::Bass}, true, false, true},
        {"dominant-first", {Part::Dominant, Part::Melody, Part::Chords, Part::Bass}, false, false, false},
        {"chromatic-first", {Part::Chromatic, Part::Melody, Part::Chords}, false, false, false},
    };
    static constexpr int keys[] = {-4, -3, -2, -1, 0, 1, 2, 3, 4};
    std::vector<KeyFile> files;
    unsigned seed = 500;
    for (const Kind& k : kinds)
        for (int sharps : keys) {
            if (k.drumsSayC && sharps == 0)
                continue;
            PieceShape s;
            s.parts = k.parts;
            s.division = 480;
            s.bars = 8;
            s.keySharps = sharps;
            s.keySignature = k.signature;
            if (k.cMajorInFront)
                s.signatures = {0};
            s.drumsSayC = k.drumsSayC;
            char name[64];
            std::snprintf(name, sizeof name, "%s%+d.mid", k.name, sharps);
            files.push_back({name, pieceFile(s, seed++), sharps});
        }
    // A tune with no fourth and no seventh that says C major.
    PieceShape s;
    s.parts = {Part::Pentatonic};
    s.signatures = {0};
    files.push_back({"pentatonic-says-C.mid", pieceFile(s, seed++), 0});
    return files;
}

void BM_ImportedKeys(benchmark::State& state)
{
    SetMessageTexts();
    InitializeProgram();
    answerMessageBoxes();
    const std::vector<KeyFile> files = keyFiles();
    int right = 0, imported = 0;
    for (auto _ : state) {
        right = imported = 0;
        for (const KeyFile& f : files) {
            SetVoiceKinds(1);
            ResetScoreDefaults();
            if (!ImportMidiBytes(MidiBytes(f.bytes.data(), f.bytes.size())).ok) {
                std::printf("%s: refused\n", f.name.c_str());
                continue;
            }
            ++imported;
            const int got = grid().get(grid().firstColumn(), Row::KeyCell, 0).音符头;
            const int want = MidiSharpsToKeyCode(f.musicSharps).value_or(-1);
            right += got == want ? 1 : 0;
            std::printf("%-28s numbered key %-5s (music %-5s)%s\n", f.name.c_str(), KeyCodeToLabel(got).c_str(),
                        KeyCodeToLabel(want).c_str(), got == want ? "" : "  wrong");
        }
    }
    state.counters["files"] = imported;
    state.counters["keys_right"] = right;
}

// ---- notes not written ----

// Events of one track at their ticks, kept in the order given at one tick.
struct TrackEvents {
    struct Event {
        long tick;
        int status, key, velocity;
    };
    std::vector<Event> events;
    void note(long on, long length, int key, int channel = 0)
    {
        events.push_back({on, 0x90 | channel, key, 90});
        events.push_back({on + length, 0x80 | channel, key, 0});
    }
    TrackBuilder track(int program = 0) const
    {
        std::vector<Event> sorted = events;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
        TrackBuilder t;
        t.ev(0, {0xC0, program});
        long last = 0;
        for (const Event& e : sorted) {
            t.ev(static_cast<std::uint32_t>(e.tick - last), {e.status, e.key, e.velocity});
            last = e.tick;
        }
        t.end();
        return t;
    }
};

Bytes eventsFile(int division, const std::vector<TrackEvents>& parts)
{
    std::vector<TrackBuilder> tracks(1);
    tracks[0].ev(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}).tempo(0, 600000).end();
    for (const TrackEvents& p : parts)
        tracks.push_back(p.track());
    return test::buildSmf(1, division, tracks);
}

std::vector<NamedFile> unwrittenNoteFiles()
{
    std::vector<NamedFile> files;
    constexpr int T = 480;
    std::mt19937 rng(4242);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // A strummed guitar part: six-string chords, each string a few ticks
    // after the one below, on every beat; a melody over it.
    {
        static const std::vector<std::vector<int>> shapes = {
            {40, 47, 52, 56, 59, 64}, {43, 47, 50, 55, 59, 67}, {45, 52, 57, 61, 64, 69}, {40, 47, 52, 55, 59, 64}};
        TrackEvents guitar, melody;
        for (int bar = 0; bar < 16; ++bar)
            for (int beat = 0; beat < 4; ++beat) {
                const auto& shape = shapes[static_cast<std::size_t>((bar + beat / 2) % 4)];
                const long at = (bar * 4L + beat) * T;
                const bool down = beat % 2 == 0;
                for (int s = 0; s < 6; ++s)
                    guitar.note(at + 8L * (down ? s : 5 - s), T * 9 / 10 - 8L * s, shape[static_cast<std::size_t>(s)]);
                melody.note(at, T * 9 / 10, 72 + 2 * pick(0, 4));
            }
        files.push_back({"strummed-six-note-chords.mid", eventsFile(T, {guitar, melody})});
    }
    // Notes struck again at one tick (note-on, note-off, note-on), and one
    // pitch doubled at one onset (both hands on one key).
    {
        TrackEvents retrigger, doubled;
        for (int k = 0; k < 64; ++k) {
            const long at = k * T / 2L;
            const int key = 60 + 2 * (k / 4 % 5);
            if (k % 4 != 0) {
                retrigger.events.push_back({at, 0x90, key, 90});
                retrigger.events.push_back({at, 0x80, key, 0});
            }
            retrigger.note(at, T / 2, key);
            doubled.note(at, T / 2, 48 + 2 * (k % 7));
            doubled.note(at, T / 2, 55 + 2 * (k % 5));
            if (k % 2 == 0)
                doubled.note(at, T / 2, 55 + 2 * (k % 5));
        }
        files.push_back({"retriggered-and-doubled.mid", eventsFile(T, {retrigger, doubled})});
    }
    // Chords with a note beyond the notation's reach, and such notes alone.
    {
        TrackEvents low, high;
        for (int k = 0; k < 32; ++k) {
            const long at = k * T;
            for (int key : {k % 4 == 0 ? 12 : 36, 48, 55, 60})
                low.note(at, T, key);
            for (int key : {72, 76, 79, k % 3 == 0 ? 118 : 84})
                high.note(at, T, key);
            if (k % 8 == 7)
                high.note(at + T / 2, T / 2, 120);
        }
        files.push_back({"chords-out-of-reach.mid", eventsFile(T, {low, high})});
    }
    // Dense piano chords: seven notes in the left hand and right.
    {
        TrackEvents piano;
        for (int k = 0; k < 32; ++k)
            for (int key : {36, 43, 48, 52, 55, 60, 64, 67})
                piano.note(k * T, T, key + (k % 4 == 3 ? 5 : 0));
        files.push_back({"dense-piano-chords.mid", eventsFile(T, {piano})});
    }
    return files;
}

// The number in "有N个音符..." of the import's report: 0 when it has none.
long reportedNotes(const std::string& text)
{
    const std::size_t at = text.find("有");
    return at == std::string::npos ? 0 : std::atol(text.c_str() + at + std::string("有").size());
}

void BM_NotesNotWritten(benchmark::State& state, int notationKind)
{
    SetMessageTexts();
    InitializeProgram();
    answerMessageBoxes();
    const std::vector<NamedFile> files = unwrittenNoteFiles();
    long fileNotes = 0, played = 0, reported = 0, silent = 0, twice = 0;
    for (auto _ : state) {
        fileNotes = played = reported = silent = twice = 0;
        for (const NamedFile& f : files) {
            SetVoiceKinds(notationKind);
            ResetScoreDefaults();
            const MidiImportResult r = ImportMidiBytes(MidiBytes(f.bytes.data(), f.bytes.size()));
            if (!r.ok) {
                std::printf("%s: refused\n", f.name.c_str());
                continue;
            }
            long had = 0, plays = 0, doubled = 0;
            for (const auto& v : fileVoices(f.bytes))
                had += static_cast<long>(v.size());
            for (const auto& v : playedVoices()) {
                plays += static_cast<long>(v.size());
                std::map<Onset, int> seen;
                for (const Onset& o : v)
                    doubled += seen[o]++ > 0 ? 1 : 0;
            }
            const long told = reportedNotes(r.unwritten);
            const long lost = had - (plays - doubled) - told;
            fileNotes += had;
            played += plays;
            reported += told;
            silent += lost;
            twice += doubled;
            std::printf("%-30s %s %5ld notes, %5ld played (%ld twice), %4ld reported, %4ld lost without a word\n",
                        f.name.c_str(), notationKind == 1 ? "numbered" : "staff   ", had, plays, doubled, told, lost);
        }
    }
    state.counters["file_notes"] = static_cast<double>(fileNotes);
    state.counters["played"] = static_cast<double>(played);
    state.counters["reported"] = static_cast<double>(reported);
    state.counters["silent"] = static_cast<double>(silent);
    state.counters["twice"] = static_cast<double>(twice);
}

BENCHMARK_CAPTURE(BM_ImportedNotesOnTheGrid, numbered, 1, FileSet::generated)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportedNotesOnTheGrid, staff, 2, FileSet::generated)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportedNotesOnTheGrid, odd_resolutions_numbered, 1, FileSet::oddResolutions)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ImportedNotesOnTheGrid, odd_resolutions_staff, 2, FileSet::oddResolutions)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ImportedKeys)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_NotesNotWritten, numbered, 1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_NotesNotWritten, staff, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace sonorel
