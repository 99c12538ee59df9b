#include "test_env.h"

#include <QDir>
#include <QTemporaryDir>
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
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        resetProcessState();
        g_home.reset();
    }
};

}  // namespace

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
    QDir().mkpath(dir);
    return (dir + "/" + QString::fromStdString(name)).toStdString();
}

std::string homePath()
{
    return g_home ? g_home->path().toStdString() : std::string();
}

}  // namespace sonorel::test
