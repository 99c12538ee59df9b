// The real program, started as a process: an edit, the autosave, a crash
// (SIGKILL) and the next start, which brings the edit back as unsaved work.
// A second copy started meanwhile asks before going on and leaves the
// first copy's files alone.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <map>

#include "app_fixture.h"
#include "home_files.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

using test::homeFile;

std::string programPath()
{
    return std::string(SONOREL_BUILD_DIR) + "/sonorel";
}

std::map<std::string, std::string> readReport(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::string text = test::readFile(path);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
        start = end + 1;
    }
    return values;
}

// Waits until the report says what `done` wants; false after 30 s.
template <class Done>
bool waitForReport(const std::string& path, QProcess& process, Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        auto report = readReport(path);
        if (!report.empty() && done(report))
            return true;
        if (process.state() == QProcess::NotRunning)
            return false;
        process.waitForFinished(100);
    }
    return false;
}

class ProgramProcess {
public:
    ProgramProcess(const std::map<std::string, std::string>& env, const QStringList& args)
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("SONOREL_HOME", QString::fromStdString(test::homePath()));
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("JACK_NO_START_SERVER", "1");
        for (const auto& [k, v] : env)
            e.insert(QString::fromStdString(k), QString::fromStdString(v));
        process.setProcessEnvironment(e);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QString::fromStdString(programPath()), args);
    }
    ~ProgramProcess() { kill(); }
    void kill()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
            process.waitForFinished(5000);
        }
    }
    QProcess process;
};

TEST(ProcessRecoveryTest, EditAutosaveKillAndStartAgain)
{
    ASSERT_TRUE(QFile::exists(QString::fromStdString(programPath()))) << "build the program first";
    test::startModel();
    scoreHeader().scoreTitle = "练习曲";
    std::string fixture = homeFile("练习 曲.mjp");
    ASSERT_TRUE(SaveScoreFile(fixture).ok);
    const std::string fixtureBytes = test::readFile(fixture);

    // First run: open the fixture, edit it, let the autosave run, crash.
    std::string report1 = homeFile("report1.txt");
    {
        ProgramProcess run({{"SONOREL_TEST_REPORT", report1},
                            {"SONOREL_TEST_EDIT", "改过的曲名"},
                            {"SONOREL_TEST_AUTOSAVE_TICKS", "3"}},
                           {QString::fromStdString(fixture)});
        ASSERT_TRUE(waitForReport(report1, run.process, [](auto& r) { return r["autosaves"] != "0"; }))
            << test::readFile(report1);
        auto r = readReport(report1);
        EXPECT_EQ(r["title"], "改过的曲名");
        EXPECT_EQ(r["file"], fixture);
        EXPECT_EQ(r["modified"], "1");
        run.kill();
    }
    std::string settings = test::readHomeFile("kelv.ini");
    ASSERT_NE(settings, "<missing>");
    // Item 24, the running marker, is still 1: the run never ended cleanly.
    std::size_t item = 0, pos = 0;
    while (item < 23 && pos < settings.size()) {
        if (settings[pos] == '"')
            pos = settings.find('"', pos + 1);
        else if (settings[pos] == ',')
            ++item;
        ++pos;
    }
    EXPECT_EQ(settings.substr(pos, 2), "1,");
    EXPECT_EQ(test::readFile(fixture), fixtureBytes) << "the file itself was not saved";

    // Second run: the autosave copy comes back, unsaved.
    std::string report2 = homeFile("report2.txt");
    ProgramProcess again({{"SONOREL_TEST_REPORT", report2}}, {});
    ASSERT_TRUE(waitForReport(report2, again.process, [](auto&) { return true; })) << test::readFile(report2);
    auto r = readReport(report2);
    EXPECT_EQ(r["title"], "改过的曲名");
    EXPECT_EQ(r["modified"], "1") << "closing must ask to save the recovered work";
    EXPECT_EQ(r["file"], "");
    EXPECT_EQ(r["boxes"], "很高兴又见到您，上次您没有正常退出，这是我为您保留的文件。");

    // A second copy while this one runs: the question's default (No) ends it
    // at once, before it writes anything.
    std::string tempBefore = test::readHomeFile("temp.mus");
    std::string settingsBefore = test::readHomeFile("kelv.ini");
    ProgramProcess second({{"SONOREL_TEST_REPORT", homeFile("report3.txt")}}, {});
    ASSERT_TRUE(second.process.waitForFinished(30000));
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(test::readHomeFile("report3.txt"), "<missing>");
    EXPECT_EQ(test::readHomeFile("kelv.ini"), settingsBefore);
    EXPECT_EQ(test::readHomeFile("temp.mus"), tempBefore);
}

}  // namespace
}  // namespace sonorel
