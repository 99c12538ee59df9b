// A score at the size limit, from open to save: 2,000 lines in 16 voices
// (every note column filled, bar lines, a text mark and a key cell per
// line) opened from bytes, from its file and by the open command, the shown
// system redrawn and every system of the score redrawn in turn, printed to
// a PDF file through the print command, played to its end through the play
// command into the recording MIDI output on a fake clock, exported as a
// MIDI file and saved.
//
// Each step reports, besides its time, the resident memory before it
// (start_MB), the highest while it ran (step_peak_MB: the system's
// high-water mark is reset before the step) and the process's peak over all
// steps so far (process_peak_MB), and after it the C library's heaps: the
// blocks still in use (heap_used_MB) and the freed memory it keeps for
// reuse (heap_kept_MB). The aim: the whole run under 400 MB. Run one
// benchmark alone (--benchmark_filter) for a step with only the open score
// before it.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/drawing_links.h"
#include "app/file_commands.h"
#include "app/print_commands.h"
#include "commands/transport_keys.h"
#include "edit/line_maps.h"
#include "edit/measure_numbers.h"
#include "model/drawing_state.h"
#include "model/layout_metrics.h"
#include "model/new_score.h"
#include "model/option_defaults.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "model/startup_init.h"
#include "model/startup_services.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "platform/recording_midi_out.h"
#include "playback/midi_export.h"
#include "playback/playback_engine.h"
#include "render/drawing_services.h"
#include "render/glyph_cache.h"
#include "render/image_canvas.h"
#include "render/output_primitives.h"
#include "render/print_questions.h"
#include "render/print_score.h"
#include "render/program_fonts.h"
#include "render/redraw_pass.h"
#include "render/redraw_services.h"
#include "support/large_score.h"
#include "uitext/messages.h"
#include "support/program_setup.h"

namespace sonorel {
namespace {

constexpr int Lines = 2000, Voices = 16;

// Resident memory from the system's figures for this process, in MB:
// "VmRSS:" now, "VmHWM:" the high-water mark.
double statusMB(const char* field)
{
    std::ifstream f("/proc/self/status");
    std::string key;
    while (f >> key) {
        if (key == field) {
            double kb = 0;
            f >> kb;
            return kb / 1024;
        }
        f.ignore(1 << 12, '\n');
    }
    return 0;
}

// The process's peak over every step so far (the high-water mark itself is
// reset before each step).
double& processPeakMB()
{
    static double peak = 0;
    return peak;
}

// Starts a step's high-water mark at the present use (Linux: "5" to
// clear_refs resets it, and the peak getrusage reports with it).
void resetStepPeak()
{
    processPeakMB() = std::max(processPeakMB(), statusMB("VmHWM:"));
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The folder of the files written, removed at the end of the program.
const QTemporaryDir& folder()
{
    static const QTemporaryDir dir;
    return dir;
}

struct Session {
    std::string path(const char* name) const { return QDir(folder().path()).filePath(QString::fromUtf8(name)).toStdString(); }
    std::string bytes;  // the score file of the large score
    FakeClock* clock = nullptr;
    RecordingMidiOut* out = nullptr;
    ImageCanvas screen{820, 1900};
};

// The program's drawing, printing and playback set up once, then the
// large score made and kept as file bytes and as a file.
Session& session()
{
    static Session* s = [] {
        auto* made = new Session;
        made->clock = &useFakeClock(1000);  // before the play engine is made
        made->out = &useRecordingMidiOut();
        bench::StartForPrinting();
        answerMessageBoxes();
        startupServices().buildLineMaps = BuildLineMaps;
        redrawServices().numberMeasures = NumberMeasures;
        SetOptionDefaults();
        bench::MakeLargeScore(false, Lines - 1, Voices);
        made->bytes = WriteScoreBytes();
        writeFileAtomically(made->path("large.mjp"), made->bytes);
        BuildGlyphCache();
        return made;
    }();
    return *s;
}

// Opens the large score as the open command does: a fresh score, then the read.
bool openLargeScore()
{
    Session& s = session();
    ResetScoreDefaults();
    return ReadScoreBytes(s.bytes, s.path("large.mjp")).ok;
}

// Resident memory before the step, its peak while the step ran, and the
// peak of the whole process so far.
void report(benchmark::State& state, double startMB)
{
    const double peak = statusMB("VmHWM:");
    processPeakMB() = std::max(processPeakMB(), peak);
    state.counters["start_MB"] = startMB;
    state.counters["step_peak_MB"] = peak;
    state.counters["process_peak_MB"] = processPeakMB();
#if defined(__GLIBC__)
    // The C library's heaps after the step (the grid is a mapping of its
    // own, not in them): blocks in use, and freed memory kept for reuse.
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_used_MB"] = static_cast<double>(heap.uordblks) / (1024 * 1024);
    state.counters["heap_kept_MB"] = static_cast<double>(heap.fordblks) / (1024 * 1024);
#endif
}

// Runs `step` once per iteration, the score opened before the first one.
template <class Step>
void measure(benchmark::State& state, Step step, bool open = true)
{
    session();
    if (open && !openLargeScore()) {
        state.SkipWithError("the large score did not open");
        return;
    }
    resetStepPeak();
    const double startMB = statusMB("VmRSS:");
    for (auto _ : state) {
        if (!step(state)) {
            state.SkipWithError("the step failed");
            return;
        }
    }
    report(state, startMB);
}

void BM_OpenFromBytes(benchmark::State& state)
{
    measure(state, [](benchmark::State&) { return openLargeScore(); }, false);
    state.counters["file_MB"] = static_cast<double>(session().bytes.size()) / (1024 * 1024);
}

void BM_OpenFromFile(benchmark::State& state)
{
    measure(
        state,
        [](benchmark::State&) {
            ResetScoreDefaults();
            return LoadScoreFile(session().path("large.mjp")).ok;
        },
        false);
}

// The open command with the large score open already (opened again): the
// score before is kept until the new one has been read.
void BM_OpenCommand(benchmark::State& state)
{
    measure(state, [](benchmark::State&) { return OpenScorePath(session().path("large.mjp"), false); });
}

// The screen shows one system (16 voices) at zoom 1.
void showOnScreen(long firstLine)
{
    drawingTargets().Pic0 = &session().screen;
    drawingState().VisibleLines = Voices;
    settings()[S::firstVisibleLine] = static_cast<float>(firstLine);
}

void BM_RedrawShownSystem(benchmark::State& state)
{
    measure(state, [](benchmark::State&) {
        showOnScreen(Lines / 2);
        RedrawScore();
        return true;
    });
}

void BM_RedrawEverySystem(benchmark::State& state)
{
    measure(state, [](benchmark::State& st) {
        long systems = 0;
        for (long first = 0; first < Lines; first += Voices, ++systems) {
            showOnScreen(first);
            RedrawScore();
        }
        st.counters["systems"] = static_cast<double>(systems);
        return true;
    });
}

void BM_PrintToPdf(benchmark::State& state)
{
    const std::string pdf = session().path("large.pdf");
    PrintQuestions& q = printQuestions();
    q.printerInstalled = [] { return false; };
    q.pageNumberOffset = [] { return std::optional<long>(0); };
    q.pdfFile = [pdf](const std::string&) { return std::optional<std::string>(pdf); };
    measure(state, [&pdf](benchmark::State& st) {
        const bool ok = PrecisePrintCommand();
        st.counters["pages"] = static_cast<double>(printState().PageCount);
        st.counters["pdf_MB"] = static_cast<double>(QFileInfo(QString::fromStdString(pdf)).size()) / (1024 * 1024);
        return ok;
    });
}

// The play command to the end of the score, the fake clock moved a second
// at a time.
void BM_PlayToTheEnd(benchmark::State& state)
{
    measure(state, [](benchmark::State& st) {
        Session& s = session();
        s.out->clear();
        PlayOrStop();
        if (settings()[S::isPlaying] == 0)
            return false;
        std::int64_t musicMs = 0;
        while (settings()[S::isPlaying] != 0 && musicMs < 24 * 3600 * 1000) {
            s.clock->advance(1000);
            musicMs += 1000;
            RunDuePlayback();
        }
        st.counters["music_min"] = static_cast<double>(musicMs) / 60000;
        st.counters["messages"] = static_cast<double>(s.out->count());
        return settings()[S::isPlaying] == 0;
    });
}

void BM_ExportMidi(benchmark::State& state)
{
    measure(state, [](benchmark::State& st) {
        const MidiExportResult r = WriteMidiFile(session().path("large.mid"));
        st.counters["midi_MB"] = static_cast<double>(r.bytes) / (1024 * 1024);
        return r.ok;
    });
}

void BM_Save(benchmark::State& state)
{
    measure(state, [](benchmark::State&) { return SaveScoreFile(session().path("saved.mjp")).ok; });
}

// One run of each step is a second or more; five runs give the median.
#define LARGE_SCORE_STEP(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)

LARGE_SCORE_STEP(BM_OpenFromBytes);
LARGE_SCORE_STEP(BM_OpenFromFile);
LARGE_SCORE_STEP(BM_OpenCommand);
LARGE_SCORE_STEP(BM_RedrawShownSystem);
LARGE_SCORE_STEP(BM_RedrawEverySystem);
LARGE_SCORE_STEP(BM_PrintToPdf);
LARGE_SCORE_STEP(BM_PlayToTheEnd);
LARGE_SCORE_STEP(BM_ExportMidi);
LARGE_SCORE_STEP(BM_Save);

}  // namespace
}  // namespace sonorel
