/*
 * A gtest listener gives each test a fresh temporary folder as SONOREL_HOME and resets the process
 * state at the start and the end. Between them it runs the registered end-of-test checks.
 */
#include "test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "model/process_state.h"

namespace sonorel::test {
namespace {

std::unique_ptr<QTemporaryDir> g_home;

// Resets the process state and gives each test its own data directory.
class CleanStateListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        g_home = std::make_unique<QTemporaryDir>();
        qputenv("SONOREL_HOME", g_home->path().toUtf8());
        resetProcessState();
    }
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        for (EndOfTestCheck check : endOfTestChecks())
            if (const std::string wrong = check(); !wrong.empty()) {
                std::fprintf(stderr, "%s.%s: %s\n", test.test_suite_name(), test.name(), wrong.c_str());
                std::abort();
            }
        resetProcessState();
        // The temporary folder is removed after the state reset.
        g_home.reset();
    }
};

}  // namespace

std::vector<EndOfTestCheck>& endOfTestChecks()
{
    static std::vector<EndOfTestCheck> checks;
    return checks;
}

void installCleanStateListener()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new CleanStateListener);
}

std::string dataPath(const std::string& name)
{
    return std::string(SONOREL_TEST_DATA) + "/" + name;
}

std::string outputPath(const std::string& name)
{
    QString dir = QString::fromUtf8(SONOREL_BUILD_DIR) + "/test-output";
    // mkpath creates the folder on every call, so a caller never has to.
    QDir().mkpath(dir);
    return (dir + "/" + QString::fromStdString(name)).toStdString();
}

std::string homePath()
{
    // Outside a running test g_home is null, so the result is an empty string.
    return g_home ? g_home->path().toStdString() : std::string();
}

}  // namespace sonorel::test
