/*
 * Implements the app-test helpers and the WindowTest fixtures. scriptDialogs keeps its answers in
 * process-wide ScriptedDialogs state and installs a file chooser that pops them in order, so
 * answers must be queued before the code under test asks for a file. WindowTest::SetUp starts the
 * model, then loads and shows the window. DrawnWindowTest then routes MIDI to a recorder and
 * redraws the score. noteOns sees only what was recorded after recordMidi.
 */
#include "app_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <memory>
#include <cmath>

#include "instruments/jukebox_window.h"
#include "model/cell_ops.h"
#include "model/layout_coordinates.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "render/redraw_pass.h"
#include "platform/recording_midi_out.h"
#include "model/new_score.h"
#include "model/process_state.h"
#include "model/startup_init.h"
#include "uitext/messages.h"

namespace sonorel::test {

void startModel()
{
    SetMessageTexts();
    InitializeProgram();
    SetVoiceKinds(1);  // numbered, as the new-score wizard leaves a jianpu score
    ResetScoreDefaults();
}

ScriptedDialogs& scriptDialogs(std::deque<std::optional<std::string>> answers)
{
    auto& script = processState<ScriptedDialogs>();
    script.answers = std::move(answers);
    script.asked.clear();
    // The lambda reads the state through processState each time instead of capturing `script`, and
    // an exhausted queue cancels just as an empty answer does.
    appServices().chooseFile = [](const FileDialogRequest& r) -> std::optional<std::string> {
        auto& s = processState<ScriptedDialogs>();
        s.asked.push_back(r);
        if (s.answers.empty())
            return std::nullopt;
        auto answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    };
    return script;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool EndedTheProgram(const std::function<void()>& step)
{
    bool stillRunning = false;
    QTimer later;
    later.setSingleShot(true);
    later.setInterval(150);
    QObject::connect(&later, &QTimer::timeout, [&] {
        stillRunning = true;
        QCoreApplication::exit(0);
    });
    // step runs only once the loop is going. If step quits the loop within 150 ms, the timer never
    // fires and stillRunning stays false, so the result is true.
    QTimer::singleShot(0, &later, [&] {
        step();
        later.start();
    });
    QCoreApplication::exec();
    return !stillRunning;
}

JukeboxWindow* shownJukebox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = dynamic_cast<JukeboxWindow*>(w); j && j->isVisible())
            return j;
    return nullptr;
}

void WindowTest::SetUp()
{
    startModel();
    window = std::make_unique<MainWindow>();
    window->load();
    window->show();
}

void WindowTest::TearDown()
{
    window.reset();
}

void DrawnWindowTest::SetUp()
{
    WindowTest::SetUp();
    recordMidi();
    RedrawScore(0);
}

RecordingMidiOut& WindowTest::recordMidi()
{
    out = &useRecordingMidiOut();
    return *out;
}

std::vector<std::uint32_t> WindowTest::noteOns() const
{
    std::vector<std::uint32_t> on;
    // Keeps only status 0x9n with a non-zero velocity byte: 0x00403C90 (note 60, velocity 64)
    // counts, while 0x00003C90 is a note-off and is skipped.
    if (out)
        for (std::uint32_t m : out->packed())
            if ((m & 0xF0) == 0x90 && ((m >> 16) & 0x7F) != 0)
                on.push_back(m);
    return on;
}

int WindowTest::shownLine()
{
    return tables().lineMap[static_cast<int>(settings().whole(S::firstVisibleLine))];
}

QPoint WindowTest::pointOf(int column, int row)
{
    const double x = ColumnToX(column, shownLine());
    const double y = static_cast<double>(LineTopY(row, static_cast<long>(settings().whole(S::firstVisibleLine))));
    // Layout coordinates are divided by 15 and rounded to whole pixels, so x = 1507 becomes 100.
    return QPoint(static_cast<int>(std::lround(x / 15)), static_cast<int>(std::lround(y / 15)));
}

}  // namespace sonorel::test
