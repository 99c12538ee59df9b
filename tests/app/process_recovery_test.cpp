// The real program, started as a process: an edit, the autosave, a crash
// (SIGKILL) and the next start, which brings the edit back as unsaved work.
// A second copy started meanwhile asks before going on and leaves the
// first copy's files alone. Runs in a row, each ended normally or killed:
// the autosave copy comes back only for the run that wrote it, and one not
// brought back is kept aside.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/stat.h>
#include <map>
#include <vector>

#include "app/settings_file.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/score_file.h"
#include "model/score_header.h"
#include "uitext/messages.h"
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

    // Second run: the autosave copy comes back, unsaved, named with its time.
    const std::string written = QFileInfo(QString::fromStdString(homeFile("temp.mus")))
                                    .lastModified()
                                    .toString("yyyy-MM-dd HH:mm:ss")
                                    .toStdString();
    std::string report2 = homeFile("report2.txt");
    ProgramProcess again({{"SONOREL_TEST_REPORT", report2}}, {});
    ASSERT_TRUE(waitForReport(report2, again.process, [](auto&) { return true; })) << test::readFile(report2);
    auto r = readReport(report2);
    EXPECT_EQ(r["title"], "改过的曲名");
    EXPECT_EQ(r["modified"], "1") << "closing must ask to save the recovered work";
    EXPECT_EQ(r["file"], "");
    EXPECT_EQ(r["boxes"], "很高兴又见到您，上次您没有正常退出，这是我为您保留的文件。 " + homeFile("temp.mus") +
                              "（自动保存于 " + written + "）");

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

// What an earlier run or the system left never makes a start ask when no
// copy of the program runs: a lock a crashed run left on another host (a
// container's new host name) is taken over with the crashed run's autosave
// copy; a data folder or settings file that cannot be written leaves the
// program running, saying once in a box what it does not keep.
TEST(ProcessRecoveryTest, AStartWithoutARunningCopyNeverAsks)
{
    ASSERT_TRUE(QFile::exists(QString::fromStdString(programPath()))) << "build the program first";
    test::startModel();
    scoreHeader().scoreTitle = "崩溃前的改动";
    ASSERT_TRUE(SaveScoreFile(homeFile("temp.mus")).ok);
    ASSERT_TRUE(Saveini1());  // the crashed run's marker
    test::writeHomeFile("instance-0.lock", "4242\nsonorel\nanother-host\n");
    test::writeHomeFile("not-a-folder", "");

    const std::string question = messages().MsgSecondInstance.toStdString();
    const std::string recovered = messages().MsgRecovered.toStdString();
    const struct {
        const char* what;
        std::string home;
        bool recovers;       // the crashed run's copy comes back
        std::string status;  // found in the status row
        std::string box;     // the start's first box begins so
    } cases[] = {
        {"a crash on another host", test::homePath(), true, "", recovered},
        {"a data folder that cannot be written", homeFile("not-a-folder/data"), false, "本次运行不保存设置",
         "本次运行不保存设置，也不自动保存乐谱：用户数据文件夹" + homeFile("not-a-folder/data") + "无法写入"},
        {"a named pipe in the lock file's place", homeFile("pipe-home"), false, "请删除它或给它改名",
         "本次运行不保存设置，也不自动保存乐谱：锁文件" + homeFile("pipe-home/instance-0.lock") + "是一个命名管道"},
        {"a folder in the settings file's place", homeFile("settings-home"), false, "设置文件无法写入",
         "设置文件无法写入：" + homeFile("settings-home/kelv.ini")},
    };
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(homeFile("settings-home/kelv.ini"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(homeFile("pipe-home"))));
    ASSERT_EQ(::mkfifo(homeFile("pipe-home/instance-0.lock").c_str(), 0644), 0);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string report = homeFile("start" + std::to_string(++n) + ".txt");
        ProgramProcess program({{"SONOREL_TEST_REPORT", report}, {"SONOREL_HOME", c.home}}, {});
        ASSERT_TRUE(waitForReport(report, program.process, [](auto&) { return true; }))
            << "the start ended: " << test::readFile(report);
        auto r = readReport(report);
        EXPECT_EQ(r["boxes"].find(question.substr(0, question.find('\r'))), std::string::npos) << r["boxes"];
        EXPECT_NE(r["status"].find(c.status), std::string::npos) << r["status"];
        EXPECT_TRUE(r["boxes"].starts_with(c.box)) << r["boxes"];
        EXPECT_EQ(r["boxes"].find(c.box, 1), std::string::npos) << "told once: " << r["boxes"];
        if (c.recovers) {
            EXPECT_EQ(r["title"], "崩溃前的改动");
            // The lock is the program's own now.
            const std::string lock = test::readHomeFile("instance-0.lock");
            EXPECT_EQ(lock.substr(0, lock.find('\n')), std::to_string(program.process.processId()));
        }
        if (c.home == homeFile("pipe-home")) {
            // Left where it is.
            struct stat st {};
            EXPECT_TRUE(::lstat(homeFile("pipe-home/instance-0.lock").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
    }
}

bool autosaveCopyOnDisk()
{
    return QFile::exists(QString::fromStdString(homeFile("temp.mus")));
}

// How one run of the program ends.
enum class RunEnd {
    killedBeforeAutosave,  // SIGKILL right after start-up, before the first autosave
    killedAfterAutosave,   // SIGKILL after the first autosave
    quitYes,               // 退出系统 after the first autosave, 是 to the save question
    quitNo,                // the same, 否
    sessionEndNo,          // the end of the session after the first autosave, 否
    cancelThenKilled,      // 退出系统 after the first autosave, 取消: the run goes on, then SIGKILL
};

struct ProgramRun {
    std::string score;  // the command line's score; "" for none
    std::string edit;   // the title the run gives the score; "" for no edit
    RunEnd end;
};

// Runs the program once and ends it as `run` says.
void runProgramOnce(const ProgramRun& run, const std::string& report)
{
    std::map<std::string, std::string> env{{"SONOREL_TEST_REPORT", report}};
    if (!run.edit.empty())
        env["SONOREL_TEST_EDIT"] = run.edit;
    if (run.end != RunEnd::killedBeforeAutosave)
        env["SONOREL_TEST_AUTOSAVE_TICKS"] = "3";
    const char* quit = run.end == RunEnd::quitYes ? "menu:yes"
                     : run.end == RunEnd::quitNo ? "menu:no"
                     : run.end == RunEnd::sessionEndNo ? "session:no"
                     : run.end == RunEnd::cancelThenKilled ? "menu:cancel"
                                                           : nullptr;
    if (quit)
        env["SONOREL_TEST_QUIT"] = quit;
    QStringList args;
    if (!run.score.empty())
        args << QString::fromStdString(run.score);
    ProgramProcess program(env, args);
    QProcess& p = program.process;
    switch (run.end) {
    case RunEnd::killedBeforeAutosave:
        ASSERT_TRUE(waitForReport(report, p, [](auto&) { return true; })) << test::readFile(report);
        EXPECT_EQ(readReport(report)["autosaves"], "0");
        program.kill();
        break;
    case RunEnd::killedAfterAutosave:
        ASSERT_TRUE(waitForReport(report, p, [](auto& r) { return r["autosaves"] != "0"; })) << test::readFile(report);
        program.kill();
        EXPECT_TRUE(autosaveCopyOnDisk());
        break;
    case RunEnd::quitYes:
    case RunEnd::quitNo:
    case RunEnd::sessionEndNo:
        ASSERT_TRUE(p.waitForFinished(30000)) << test::readFile(report);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_NE(readReport(report)["autosaves"], "0");
        EXPECT_FALSE(autosaveCopyOnDisk()) << "a normal end removes the autosave copy";
        break;
    case RunEnd::cancelThenKilled: {
        const std::string question = messages().MsgSaveChanges[0].toStdString();
        ASSERT_TRUE(waitForReport(report, p, [&](auto& r) { return r["boxes"].find(question) != std::string::npos; }))
            << test::readFile(report);
        program.kill();
        EXPECT_TRUE(autosaveCopyOnDisk()) << "a cancelled exit keeps the copy";
        break;
    }
    }
}

TEST(ProcessRecoveryTest, TheAutosaveComesBackOnlyForTheRunThatWroteIt)
{
    ASSERT_TRUE(QFile::exists(QString::fromStdString(programPath()))) << "build the program first";
    test::startModel();
    const std::string a = homeFile("甲.mjp"), b = homeFile("乙.mjp");
    scoreHeader().scoreTitle = "甲曲";
    ASSERT_TRUE(SaveScoreFile(a).ok);
    scoreHeader().scoreTitle = "乙曲";
    ASSERT_TRUE(SaveScoreFile(b).ok);
    const std::string recovered = messages().MsgRecovered.toStdString();

    struct Sequence {
        const char* what;
        std::vector<ProgramRun> runs;
        std::string comesBack;  // the title the next start brings back; "" for a new score
        std::string keptAside;  // the title of the copy a run kept aside; "" for none
    };
    const Sequence sequences[] = {
        {"ended with 否, then a run killed before its first autosave",
         {{"", "第一次的改动", RunEnd::quitNo}, {b, "第二次的改动", RunEnd::killedBeforeAutosave}},
         "",
         ""},
        {"ended with 是, then a run killed before its first autosave",
         {{a, "存过的改动", RunEnd::quitYes}, {"", "又一次改动", RunEnd::killedBeforeAutosave}},
         "",
         ""},
        {"a killed run's copy is offered to the next start only, and kept aside when a score is named",
         {{a, "被杀的一次", RunEnd::killedAfterAutosave}, {b, "打开乙曲", RunEnd::killedBeforeAutosave}},
         "",
         "被杀的一次"},
        {"a killed run's copy, taken over by the next run, killed in turn",
         {{a, "取回的改动", RunEnd::killedAfterAutosave}, {"", "", RunEnd::killedBeforeAutosave}},
         "取回的改动",
         ""},
        {"a killed run's copy, taken over by the next run, which the session's end closes (否)",
         {{a, "取回后不存", RunEnd::killedAfterAutosave}, {"", "", RunEnd::sessionEndNo}},
         "",
         ""},
        {"取消 keeps the run and its copy", {{"", "取消后被杀", RunEnd::cancelThenKilled}}, "取消后被杀", ""},
    };
    int n = 0;
    for (const Sequence& seq : sequences) {
        SCOPED_TRACE(seq.what);
        for (const ProgramRun& run : seq.runs)
            runProgramOnce(run, homeFile("run" + std::to_string(++n) + ".txt"));
        const std::string report = homeFile("run" + std::to_string(++n) + ".txt");
        ProgramProcess next({{"SONOREL_TEST_REPORT", report}}, {});
        ASSERT_TRUE(waitForReport(report, next.process, [](auto&) { return true; })) << test::readFile(report);
        auto r = readReport(report);
        if (seq.comesBack.empty()) {
            EXPECT_EQ(r["boxes"].find(recovered), std::string::npos) << r["boxes"];
            EXPECT_EQ(r["modified"], "0");
            for (const ProgramRun& run : seq.runs) {
                if (!run.edit.empty()) {
                    EXPECT_NE(r["title"], run.edit);
                }
            }
        } else {
            EXPECT_TRUE(r["boxes"].starts_with(recovered + " " + homeFile("temp.mus") + "（自动保存于 "))
                << r["boxes"];
            EXPECT_EQ(r["modified"], "1");
            EXPECT_EQ(r["title"], seq.comesBack);
        }
        std::vector<std::string> kept;
        for (const QString& name : QDir(QString::fromStdString(test::homePath())).entryList({"autosave-*.mus"})) {
            const QString path = QString::fromStdString(test::homePath()) + "/" + name;
            EXPECT_TRUE(LoadScoreFile(path.toStdString()).ok);
            kept.push_back(scoreHeader().scoreTitle);
            QFile::remove(path);
        }
        EXPECT_EQ(kept, seq.keptAside.empty() ? std::vector<std::string>{} : std::vector<std::string>{seq.keptAside});
        // Each sequence starts from a clean end.
        next.kill();
        test::startModel();
        ASSERT_TRUE(Saveini());
        QFile::remove(QString::fromStdString(homeFile("temp.mus")));
    }
    // 是 saved the edit into the score itself.
    ASSERT_TRUE(LoadScoreFile(a).ok);
    EXPECT_EQ(scoreHeader().scoreTitle, "存过的改动");
}

}  // namespace
}  // namespace sonorel
