// Printing speed: a score of 100 pages in 4 voices (800 lines of numbered
// notes, bar lines, title and page numbers) printed to a PDF file through the
// print command, and one page of the print preview built as the preview
// command builds it. Reports the pages made and the process's peak resident
// memory (run one benchmark at a time, --benchmark_filter, for the peak of
// each).

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <sys/resource.h>

#include "app/document.h"
#include "app/drawing_links.h"
#include "app/print_commands.h"
#include "model/layout_metrics.h"
#include "model/new_score.h"
#include "model/score_grid.h"
#include "model/score_header.h"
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

constexpr int voices = 4, lines = 800;  // 8 lines, two systems, a page

void makeScore()
{
    ResetScoreDefaults();
    SettingsArray& s = settings();
    s[S::voicesPerSystem] = voices;
    s[S::lastLineIndex] = lines - 1;
    ScoreGrid& g = grid();
    g.allocate(g.firstColumn(), g.lastColumn(), lines + 17);
    scoreHeader().scoreTitle = "百页乐谱";
    scoreHeader().composer = "作曲：测试";
    for (int l = 0; l < lines; ++l) {
        for (int bar = 0; bar < 3; ++bar) {
            for (int j = 0; j < 4; ++j) {
                const int c = g.firstNoteColumn() + 18 * bar + 1 + 4 * j;
                ScoreCell& note = g.at(c, Row::Main, l);
                note.符号类别 = Sym::JianpuNote;
                note.音符头 = static_cast<std::uint8_t>(degreeBit(1 + (l + c) % 7));
                note.增减时线 = 12;
                ++g.at(c, Row::Counter, l).符号类别;
            }
            const int b = g.firstNoteColumn() + 18 * bar + 17;
            g.at(b, Row::Structure, l).符号类别 = Sym::BarLine;
            ++g.at(b, Row::Counter, l).符号类别;
        }
    }
}

void setUpProgram()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::StartForPrinting();
    answerMessageBoxes();
}

double peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024;
}

void BM_PrintHundredPagesToPdf(benchmark::State& state)
{
    setUpProgram();
    makeScore();
    QTemporaryDir dir;
    const std::string pdf = QDir(dir.path()).filePath(QStringLiteral("score.pdf")).toStdString();
    PrintQuestions& q = printQuestions();
    q.printerInstalled = [] { return false; };
    q.pageNumberOffset = [] { return std::optional<long>(0); };
    q.pdfFile = [&pdf](const std::string&) { return std::optional<std::string>(pdf); };
    for (auto _ : state) {
        if (!PrecisePrintCommand())
            state.SkipWithError("printing failed");
    }
    state.counters["pages"] = static_cast<double>(printState().PageCount);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PrintHundredPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreviewOnePage(benchmark::State& state)
{
    setUpProgram();
    makeScore();
    PreviewPageOutput output;
    PrintRun run;
    run.mode = OutputMode::Preview;
    run.output = &output;
    settings()[S::previewPage] = 50;
    for (auto _ : state)
        PrintScore(run);
    state.counters["pages"] = static_cast<double>(printState().PageCount);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PreviewOnePage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sonorel
