// MIDI import speed: a file of 10,000 notes imported into a numbered and a
// staff score, and a 130 KB type-1 file of 16 tracks (a conductor track with
// tempo and metre changes, a drum track, 14 voices) imported and every page
// printed to PDF. The files are made here, the same on every run. Reports
// the process's peak resident memory (run one benchmark at a time,
// --benchmark_filter, for the peak of each).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <sys/resource.h>
#include <vector>

#include "app/drawing_links.h"
#include "app/print_commands.h"
#include "midiin/midi_import.h"
#include "model/cell_ops.h"
#include "model/layout_metrics.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "platform/message_box.h"
#include "render/drawing_services.h"
#include "render/page_outputs.h"
#include "render/print_questions.h"
#include "render/print_score.h"
#include "render/program_fonts.h"
#include "uitext/messages.h"
#include "support/program_setup.h"

namespace sonorel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes a MIDI variable-length number: seven bits per byte, most significant group first, with
// the high bit set on every byte but the last. The groups are gathered low first into buf, then
// emitted in reverse. For example, 480 is 3·128 + 96, so it becomes 0x83 0x60.
void putVarLen(Bytes& out, std::uint32_t v)
{
    std::uint8_t buf[4];
    int n = 0;
    buf[n++] = static_cast<std::uint8_t>(v & 0x7F);
    while ((v >>= 7) != 0)
        buf[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7F));
    while (n > 0)
        out.push_back(buf[--n]);
}

// Big-endian, as the chunk lengths of a standard MIDI file are.
void put32(Bytes& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> s));
}

// A track chunk is the "MTrk" tag, the body's byte count as four big-endian bytes, then the body
// itself.
void addChunk(Bytes& file, const Bytes& track)
{
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    put32(file, static_cast<std::uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
}

// The length is fixed at 6 and the format at 1. The track count fills only the low byte, so it
// must stay under 256. The division is ticks per quarter note in big-endian order, so 480 gives
// 0x01 0xE0.
Bytes header(int tracks, int division)
{
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks),
            static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)};
}

// A melody of `count` notes on one channel: lengths of an eighth, a quarter
// or a sixteenth pair, pitches walking up and down a scale, every eighth
// event a three-note chord; note-offs as note-ons of velocity 0 (running status).
Bytes melody(int count, int channel, int program, int low, std::uint32_t seed)
{
    static constexpr int scale[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int lengths[4] = {240, 480, 120, 240};
    // Each melody track opens at delta 0 with a one-letter track-name meta event, then a program
    // change on its channel.
    Bytes t = {0x00, 0xFF, 0x03, 0x01, 'v', 0x00, static_cast<std::uint8_t>(0xC0 | channel),
               static_cast<std::uint8_t>(program)};
    const std::uint8_t on = static_cast<std::uint8_t>(0x90 | channel);
    std::uint32_t x = seed;
    int step = 7;
    int i = 0;
    while (i < count) {
        // A fixed linear congruential step seeded by the caller makes the file byte-identical on
        // every run.
        x = x * 1103515245u + 12345u;
        step += static_cast<int>((x >> 16) % 5) - 2;
        // The step moves by −2 to +2 and is kept within 0..20, three octaves of the scale. With
        // low 55 and step 7, the pitch is 55 + 12 + 0 = 67.
        step = step < 0 ? 1 : (step > 20 ? 19 : step);
        const int pitch = low + 12 * (step / 7) + scale[step % 7];
        // These are ticks at 480 per quarter: 240 is an eighth, 480 a quarter and 120 a sixteenth.
        const int length = lengths[(x >> 20) % 4];
        // A chord is taken only if its three notes still fit, so exactly count notes are written.
        const bool chord = (i % 8) == 7 && i + 3 <= count;
        const int members = chord ? 3 : 1;
        // Every note of the group starts at delta 0, each with its own status byte. The chord
        // members lie a major third apart.
        for (int m = 0; m < members; ++m) {
            t.push_back(0x00);
            t.insert(t.end(), {on, static_cast<std::uint8_t>(pitch + 4 * m), 90});
        }
        // The offs omit the status byte and rely on running status after the last 0x90. Only the
        // first off carries the note's length, so the group ends together.
        for (int m = 0; m < members; ++m) {
            putVarLen(t, m == 0 ? static_cast<std::uint32_t>(length) : 0);
            t.insert(t.end(), {static_cast<std::uint8_t>(pitch + 4 * m), 0});
        }
        i += members;
    }
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    return t;
}

Bytes tenThousandNotes()
{
    Bytes file = header(1, 480);
    addChunk(file, melody(10000, 0, 0, 55, 7));
    return file;
}

Bytes sixteenTracks()
{
    Bytes file = header(16, 480);
    // Conductor: tempo and metre changes.
    Bytes c = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 4, 2, 24, 8};
    // Forty changes, each 7680 ticks after the one before: four bars of 1920 ticks at this
    // division. The tempo rises slightly with each k, and the metre alternates 3/4 and 4/4.
    for (int k = 0; k < 40; ++k) {
        putVarLen(c, 1920 * 4);
        c.insert(c.end(), {0xFF, 0x51, 0x03, 0x06, static_cast<std::uint8_t>(0x1A + k), 0x80});
        c.insert(c.end(), {0x00, 0xFF, 0x58, 0x04, static_cast<std::uint8_t>(k % 2 ? 4 : 3), 2, 24, 8});
    }
    c.insert(c.end(), {0x00, 0xFF, 0x2F, 0x00});
    addChunk(file, c);
    for (int v = 0; v < 14; ++v) {
        // Channel 9, the drum channel, is skipped, so the 14 voices use channels 0–8 and 10–14.
        // The first seven sit an octave and a half above the others.
        const int channel = v < 9 ? v : v + 1;
        addChunk(file, melody(1100, channel, 8 * v, v < 7 ? 60 : 36, 100u + static_cast<std::uint32_t>(v)));
    }
    Bytes drums = {0x00, 0xFF, 0x03, 0x01, 'd'};
    for (int k = 0; k < 2400; ++k) {
        // Note-ons go on channel 9 (status 0x99), alternating keys 36 and 38. Each is switched off
        // 240 ticks later through running status.
        drums.insert(drums.end(), {0x00, 0x99, static_cast<std::uint8_t>(k % 2 ? 38 : 36), 100});
        putVarLen(drums, 240);
        drums.insert(drums.end(), {static_cast<std::uint8_t>(k % 2 ? 38 : 36), 0});
    }
    drums.insert(drums.end(), {0x00, 0xFF, 0x2F, 0x00});
    addChunk(file, drums);
    return file;
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports ru_maxrss in kilobytes, so dividing by 1024 gives megabytes.
    return static_cast<double>(u.ru_maxrss) / 1024;
}

void setUpProgram()
{
    // Every benchmark here calls this, but the fonts, printing and message-box answers are set up
    // only once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::StartForPrinting();
    answerMessageBoxes();
}

void importBench(benchmark::State& state, int notationKind)
{
    setUpProgram();
    const Bytes file = tenThousandNotes();
    for (auto _ : state) {
        state.PauseTiming();
        // Resetting between runs stays outside the timing. Kind 1 gives the numbered score and
        // kind 2 the staff score.
        SetVoiceKinds(notationKind);
        ResetScoreDefaults();
        state.ResumeTiming();
        if (!ImportMidiBytes(file).ok)
            state.SkipWithError("import refused");
    }
    state.counters["file_KB"] = static_cast<double>(file.size()) / 1024;
    // This reads the score left by the last iteration's import.
    state.counters["lines"] = settings().whole(S::lastLineIndex);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_ImportTenThousandNotesNumbered(benchmark::State& state)
{
    importBench(state, 1);
}
BENCHMARK(BM_ImportTenThousandNotesNumbered)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportTenThousandNotesStaff(benchmark::State& state)
{
    importBench(state, 2);
}
BENCHMARK(BM_ImportTenThousandNotesStaff)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportSixteenTracksAndPrint(benchmark::State& state)
{
    setUpProgram();
    const Bytes file = sixteenTracks();
    QTemporaryDir dir;
    const std::string pdf = QDir(dir.path()).filePath(QStringLiteral("import.pdf")).toStdString();
    PrintQuestions& q = printQuestions();
    // With no printer reported, the page offset answered as 0, and every file prompt answered with
    // the same temporary PDF path, printing runs without any dialog.
    q.printerInstalled = [] { return false; };
    q.pageNumberOffset = [] { return std::optional<long>(0); };
    q.pdfFile = [&pdf](const std::string&) { return std::optional<std::string>(pdf); };
    for (auto _ : state) {
        state.PauseTiming();
        SetVoiceKinds(1);
        ResetScoreDefaults();
        state.ResumeTiming();
        if (!ImportMidiBytes(file).ok)
            state.SkipWithError("import refused");
        if (!PrecisePrintCommand())
            state.SkipWithError("printing failed");
    }
    state.counters["file_KB"] = static_cast<double>(file.size()) / 1024;
    state.counters["voices"] = settings().whole(S::voicesPerSystem);
    // Counts the pages of the last iteration's print.
    state.counters["pages"] = static_cast<double>(printState().PageCount);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ImportSixteenTracksAndPrint)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace sonorel
