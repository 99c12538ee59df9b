// Companion programs as real processes: a small script records the
// arguments it was given.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include "app/companion_programs.h"
#include "app/link_menus.h"
#include "app/main_window.h"
#include "app_fixture.h"
#include "model/link_settings.h"
#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "platform/message_box.h"
#include "platform/recording_midi_out.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// A script that writes its arguments, each ended by a NUL, then waits.
std::string recorder(const std::string& name, const std::string& out, int seconds)
{
    const std::string path = test::homePath() + "/" + name;
    // The script writes each argument followed by a NUL into a temporary file and then renames it,
    // so the reader sees either no file or the complete list; the trailing sleep keeps the process
    // alive for `seconds`.
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"" << out
                        << ".tmp\"\nmv \"" << out << ".tmp\" \"" << out << "\"\nsleep " << seconds << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

// Polls up to 300 times at 10 ms (about 3 s) for the file and returns an empty vector if it never
// appears.
std::vector<std::string> waitForArguments(const std::string& out)
{
    for (int i = 0; i < 300; ++i) {
        std::ifstream in(out, std::ios::binary);
        if (in) {
            std::string all((std::istreambuf_iterator<char>(in)), {});
            std::vector<std::string> args;
            std::size_t start = 0;
            // Every argument ends with a NUL, so an empty argument still yields an empty element,
            // and bytes after the last NUL are dropped.
            for (std::size_t at; (at = all.find('\0', start)) != std::string::npos; start = at + 1)
                args.push_back(all.substr(start, at - start));
            return args;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

TEST(CompanionPrograms, ArgumentsArriveUnchangedAndASecondCopyIsNotStarted)
{
    const std::string out = test::homePath() + "/args";
    // The arguments include spaces, quotes, a semicolon, command substitution, non-ASCII text and
    // an empty string; any shell reinterpretation would change the recorded list or create the
    // "pwned" file.
    CompanionProgram p{recorder("rec.sh", out, 20), {"a b", "\"q\"", "x;y", "$(touch pwned)", "中文 参数", ""}};
    CompanionLauncher launcher;
    std::string message;
    ASSERT_EQ(launcher.start(p, "piano", message), CompanionLauncher::Outcome::started) << message;
    EXPECT_EQ(waitForArguments(out), p.arguments);
    EXPECT_FALSE(std::ifstream(test::homePath() + "/pwned"));
    EXPECT_TRUE(launcher.running());
    // While the first process is still sleeping, a second start must refuse and name the program's
    // path in the message.
    EXPECT_EQ(launcher.start(p, "piano", message), CompanionLauncher::Outcome::stillRunning);
    EXPECT_NE(message.find(p.path), std::string::npos);
    ::kill(static_cast<pid_t>(launcher.pid()), SIGTERM);
    // After SIGTERM, this waits up to about 3 s for running() to notice the exit.
    for (int i = 0; i < 300 && launcher.running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(launcher.running());
}

TEST(CompanionPrograms, MissingOrUnusablePathsStartNothingAndSaySo)
{
    const std::string plain = test::homePath() + "/plain.txt";
    std::ofstream(plain) << "not a program";
    struct Case {
        std::string path;
        const char* says;
    };
    // The cases are a missing file, a non-executable file, a directory and a relative path; each
    // message must contain its phrase and the quoted role name.
    for (const Case& c : {Case{"/no/such/program", "找不到"}, Case{plain, "不能执行"}, Case{test::homePath(), "不是程序"},
                          Case{"relative/prog", "完整路径"}}) {
        CompanionLauncher launcher;
        std::string message;
        EXPECT_EQ(launcher.start({c.path, {}}, "staff", message), CompanionLauncher::Outcome::failed) << c.path;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_NE(message.find("\"staff\""), std::string::npos) << message;
        EXPECT_FALSE(launcher.running());
    }
}

TEST(CompanionPrograms, TheStaffProgramClosesTheMidiOutputEitherWay)
{
    test::startModel();
    MainWindow w;
    // The loop runs once with a missing program and once with a script that exits at once; each
    // pass gets a fresh recording output, so exactly one close is expected.
    for (bool exists : {false, true}) {
        RecordingMidiOut& out = useRecordingMidiOut();
        const std::string program = exists ? recorder("staff.sh", test::homePath() + "/staff-args", 0) : "/no/such";
        linkSettings().staffProgram = {program, {}};
        answerMessageBoxes();
        w.runMenuItem("wxpzq");
        EXPECT_FALSE(out.isOpen()) << exists;
        EXPECT_EQ(out.closeCount(), 1) << exists;
    }
}

}  // namespace
}  // namespace sonorel
