/*
 * Starts companion programs detached, with their argument lists, after checking that the path is
 * absolute, names a regular file and is executable. Each launcher records the child's pid and its
 * start tick from /proc. Before a second start, the stored tick is compared with the current one,
 * so a reused pid is not taken for the same process. Both launchers live in one process-wide
 * Launchers object.
 */
#include "app/companion_programs.h"

#include <QProcess>
#include <QStringList>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "model/process_state.h"

namespace sonorel {
namespace {

// Field 22 of /proc/<pid>/stat (the start tick), or empty when the process
// is gone or a zombie.
std::string startTickOf(std::int64_t pid)
{
    if (pid <= 0)
        return {};
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return {};
    // The command name is in parentheses and may hold blanks: count fields after its end.
    const std::size_t close = stat.rfind(')');
    // rfind finds the last parenthesis, so a ')' inside the command name does not cut the line
    // early; the text after it begins at field 3, the state.
    if (close == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // For "12 (a b) S 1 …", "S" is field 3. A zombie or dead state, or fewer than 22 fields, gives
    // empty.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
        if (i == 3 && (field == "Z" || field == "X"))
            return {};
        if (i == 22)
            return field;
    }
    return {};
}

struct Launchers {
    CompanionLauncher staff;
    CompanionLauncher piano;
};

}  // namespace

std::string CompanionPathProblem(const std::string& path)
{
    // The checks run in order, and the first one that fails gives the message.
    if (path.empty())
        return "没有设置程序。";
    if (path.front() != '/')
        return "程序路径不是完整路径：" + path;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "找不到程序：" + path;
    if (!S_ISREG(st.st_mode))
        return "不是程序文件：" + path;
    if (::access(path.c_str(), X_OK) != 0)
        return "程序文件不能执行：" + path;
    return {};
}

CompanionLauncher::Outcome CompanionLauncher::start(const CompanionProgram& program, const std::string& settingName,
                                                    std::string& message)
{
    if (running()) {
        message = "程序已在运行：" + program.path;
        return Outcome::stillRunning;
    }
    const std::string problem = CompanionPathProblem(program.path);
    // The advice is appended only to failure messages.
    const std::string advice = "（请在用户数据目录的 " + std::string(LinkSettingsFileName) + " 中修改 \"" +
                               settingName + "\" 一行）";
    if (!problem.empty()) {
        message = problem + advice;
        return Outcome::failed;
    }
    QStringList arguments;
    for (const std::string& a : program.arguments)
        arguments << QString::fromStdString(a);
    qint64 pid = 0;
    // An empty working directory lets the child start in the current one.
    if (!QProcess::startDetached(QString::fromStdString(program.path), arguments, QString(), &pid)) {
        message = "无法启动程序：" + program.path + advice;
        // Clearing the pid and tick makes running() false after a failed start.
        pid_ = 0;
        startTime_.clear();
        return Outcome::failed;
    }
    pid_ = pid;
    // If the child has already exited, the tick is empty and running() reports false.
    startTime_ = startTickOf(pid);
    message = "已启动：" + program.path;
    return Outcome::started;
}

bool CompanionLauncher::running() const
{
    if (pid_ <= 0 || startTime_.empty())
        return false;
    // A pid reused by another process has a different start tick, so it does not count as running.
    return startTickOf(pid_) == startTime_;
}

CompanionLauncher& staffProgramLauncher()
{
    return processState<Launchers>().staff;
}

CompanionLauncher& pianoProgramLauncher()
{
    return processState<Launchers>().piano;
}

}  // namespace sonorel
