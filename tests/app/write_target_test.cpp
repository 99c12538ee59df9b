// What a write may replace, on every route that writes a file: the file a
// chain of symbolic links ends at, found as the system finds it, with the
// links left as they are; never a read-only file or one of another user,
// whose bytes, permissions and owner stay; and a file whose name takes all
// the room a name has is written like any other.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include <QTest>

#include "app/document.h"
#include "app/file_commands.h"
#include "app/score_canvas.h"
#include "model/modified_mark.h"
#include "app_fixture.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/tool_state.h"
#include "uitext/messages.h"
#include "platform/file_places.h"
#include "platform/file_replacement.h"
#include "platform/message_box.h"
#include "platform/system_error_text.h"
#include "support/child_run.h"
#include "support/test_env.h"
#include "write_routes.h"

// A namespace of its own, not an anonymous one: the unity build puts this
// file in one batch with others that have helpers of the same names.
namespace sonorel::write_target {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// One entry below the test's home folder, as lstat sees it.
struct Entry {
    mode_t mode = 0;  // type and permission bits
    uid_t owner = 0;
    gid_t group = 0;
    std::string linkText;  // a symbolic link's text
    std::string bytes;     // a regular file's bytes

    bool operator==(const Entry&) const = default;
};

using Tree = std::map<std::string, Entry>;  // by path below the home folder

void collect(const std::string& folder, const std::string& below, Tree& tree)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat st{};
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        Entry& entry = tree[below + name];
        entry.mode = st.st_mode;
        entry.owner = st.st_uid;
        entry.group = st.st_gid;
        if (S_ISLNK(st.st_mode)) {
            char text[4096];
            const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
            entry.linkText.assign(text, n > 0 ? static_cast<std::size_t>(n) : 0);
        } else if (S_ISREG(st.st_mode)) {
            entry.bytes = test::readFile(path);
        } else if (S_ISDIR(st.st_mode)) {
            collect(path, below + name + "/", tree);
        }
    }
    ::closedir(dir);
}

Tree homeTree()
{
    Tree tree;
    collect(test::homePath(), "", tree);
    return tree;
}

std::string nameOf(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

void makeLink(const std::string& text, const std::string& at)
{
    ASSERT_EQ(::symlink(text.c_str(), at.c_str()), 0) << at;
}

// Writes the bytes into the file in place: its owner and permissions stay.
void put(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    ASSERT_TRUE(file.good()) << path;
}

void moveFile(const std::string& from, const std::string& to)
{
    ASSERT_EQ(::rename(from.c_str(), to.c_str()), 0) << to;
}

// A name of 255 bytes, the most a name may have.
const std::string longestName = [] {
    std::string name;
    for (int i = 0; i < 85; ++i)
        name += "长";
    return name;
}();

enum class Place {
    readOnlyFile,            // mode 444: refused
    anotherUsersFile,        // root's file, mode 644, saved by an ordinary user: refused
    aUsersFileSavedByRoot,   // the superuser saves a user's file: it stays the user's
    chainOfTwoLinks,         // path -> l2 -> real file: the real file is written
    relativeLinkThroughLinkedFolder,  // path -> "linked/../name", linked -> x/deep
    danglingLink,            // path -> a file not made yet: that file is made
    linkIntoMissingFolder,   // refused, the link stays
    longestName,             // path -> a file whose name has 255 bytes
};

const char* placeName(Place p)
{
    switch (p) {
    case Place::readOnlyFile: return "ReadOnlyFile";
    case Place::anotherUsersFile: return "AnotherUsersFile";
    case Place::aUsersFileSavedByRoot: return "AUsersFileSavedByRoot";
    case Place::chainOfTwoLinks: return "ChainOfTwoLinks";
    case Place::relativeLinkThroughLinkedFolder: return "RelativeLinkThroughLinkedFolder";
    case Place::danglingLink: return "DanglingLink";
    case Place::linkIntoMissingFolder: return "LinkIntoMissingFolder";
    case Place::longestName: return "LongestName";
    }
    return "?";
}

class WriteTarget : public ::testing::TestWithParam<std::tuple<test::WriteRoute, Place>> {
protected:
    void SetUp() override
    {
        test::startModel();
        answerMessageBoxes();
    }
};

TEST_P(WriteTarget, TheRouteWritesOnlyWhatItMayAndSaysWhatItRefused)
{
    const test::WriteRoute& route = std::get<0>(GetParam());
    const Place place = std::get<1>(GetParam());
    const bool root = ::geteuid() == 0;
    if ((place == Place::anotherUsersFile || place == Place::aUsersFileSavedByRoot) && !root)
        GTEST_SKIP() << "only the superuser can give a file to another user";
    std::string why;
    ASSERT_TRUE(route.write(why)) << why;
    const std::string path = route.file();
    const std::string home = test::homePath();
    const std::string name = nameOf(path);

    // The file that should receive the bytes, below the home folder ("" for
    // a refusal), and the reason a refusal gives.
    std::string written;
    std::string reason;
    switch (place) {
    case Place::readOnlyFile:
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        reason = WriteFaultText(ReadOnlyFile);
        break;
    case Place::anotherUsersFile:
        ASSERT_EQ(::chown(path.c_str(), 0, 0), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
        ASSERT_EQ(::chown(home.c_str(), Nobody, NoGroup), 0);  // the user's own folder
        reason = SystemErrorText(EACCES);
        break;
    case Place::aUsersFileSavedByRoot:
        put(path, "old");
        ASSERT_EQ(::chown(path.c_str(), Nobody, NoGroup), 0);
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        written = name;
        break;
    case Place::chainOfTwoLinks:
        ASSERT_EQ(::mkdir((home + "/real").c_str(), 0755), 0);
        moveFile(path, home + "/real/" + name);
        put(home + "/real/" + name, "old");
        makeLink(name, home + "/real/l2-" + name);
        makeLink(home + "/real/l2-" + name, path);
        written = "real/" + name;
        break;
    case Place::relativeLinkThroughLinkedFolder:
        ASSERT_EQ(::mkdir((home + "/x").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir((home + "/x/deep").c_str(), 0755), 0);
        makeLink("x/deep", home + "/linked");
        moveFile(path, home + "/x/" + name);
        put(home + "/x/" + name, "old");
        makeLink("linked/../" + name, path);
        written = "x/" + name;
        break;
    case Place::danglingLink:
        ASSERT_EQ(::unlink(path.c_str()), 0);
        makeLink(name + ".新", path);
        written = name + ".新";
        break;
    case Place::linkIntoMissingFolder:
        ASSERT_EQ(::unlink(path.c_str()), 0);
        makeLink("missing/" + name, path);
        reason = SystemErrorText(ENOENT);
        break;
    case Place::longestName:
        moveFile(path, home + "/" + longestName);
        put(home + "/" + longestName, "old");
        makeLink(longestName, path);
        written = longestName;
        break;
    }
    const Tree before = homeTree();

    bool ok = false;
    if (place == Place::anotherUsersFile) {
        // An ordinary user saves: in a child that has given up the
        // superuser's rights for good.
        const test::ChildEnd end = test::runInChild(
            [&] {
                if (::setgroups(0, nullptr) != 0 || ::setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
                    ::setresuid(Nobody, Nobody, Nobody) != 0)
                    return false;  // counts as a write that went through
                std::string childWhy;
                const bool childOk = route.write(childWhy);
                return !childOk && childWhy.find(path) != std::string::npos &&
                       childWhy.find(SystemErrorText(EACCES)) != std::string::npos;
            },
            std::chrono::seconds(60));
        ok = end != test::ChildEnd::passed;
        why = reason + " " + path;  // checked in the child
    } else {
        ok = route.write(why);
    }

    const Tree after = homeTree();
    if (written.empty()) {
        EXPECT_FALSE(ok) << "a refused write says so";
        EXPECT_EQ(after, before) << "nothing is written, made or left behind";
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_NE(why.find(reason), std::string::npos) << why;
        test::expectNoEnglishReason(why);
        return;
    }
    ASSERT_TRUE(ok) << why;
    ASSERT_TRUE(after.count(written)) << "the file at the end of the links is written";
    const Entry& file = after.at(written);
    EXPECT_TRUE(S_ISREG(file.mode));
    EXPECT_FALSE(file.bytes.empty());
    EXPECT_NE(file.bytes, "old");
    Tree rest = after;
    rest.erase(written);
    Tree restBefore = before;
    if (restBefore.count(written)) {
        const Entry& old = restBefore.at(written);
        EXPECT_EQ(file.mode, old.mode) << "the permissions stay";
        EXPECT_EQ(file.owner, old.owner) << "the owner stays";
        EXPECT_EQ(file.group, old.group) << "the group stays";
        restBefore.erase(written);
    }
    EXPECT_EQ(rest, restBefore) << "every link stays a link, and nothing else is written or left behind";
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<test::WriteRoute, Place>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + placeName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(
    Routes, WriteTarget,
    ::testing::Combine(::testing::ValuesIn(test::writeRoutes()),
                       ::testing::Values(Place::readOnlyFile, Place::anotherUsersFile, Place::aUsersFileSavedByRoot,
                                         Place::chainOfTwoLinks, Place::relativeLinkThroughLinkedFolder,
                                         Place::danglingLink, Place::linkIntoMissingFolder, Place::longestName)),
    CaseName);

// A read-only score opened in the window: Ctrl+S and the save offered on
// closing both refuse it, name it and say why; the score stays marked
// changed and the file keeps its bytes and mode.
class ReadOnlyScore : public test::DrawnWindowTest {};

TEST_F(ReadOnlyScore, SavingItIsRefusedAndTheScoreStaysChanged)
{
    auto& boxes = answerMessageBoxes();
    scoreHeader().scoreTitle = "乐曲";
    const std::string file = test::homePath() + "/乐曲.mjp";
    test::scriptDialogs({file});
    ASSERT_TRUE(SaveScoreAs());
    const std::string good = test::readFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    toolState().CurrentSymbol = 1;
    toolState().CurrentDegree = 5;
    QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(grid().firstNoteColumn() + 4, 23));
    ASSERT_TRUE(documentModified());
    boxes.asked.clear();

    EXPECT_FALSE(SaveScore());
    boxes.answers = {BoxAnswer::yes};
    EXPECT_FALSE(AskToSave()) << "the command that asked goes no further";
    EXPECT_EQ(test::readFile(file), good);
    struct stat st{};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_TRUE(documentModified());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *"))) << window->windowTitle().toStdString();
    ASSERT_EQ(boxes.asked.size(), 3u);  // the refusal, the question, the refusal again
    for (const std::size_t i : {0u, 2u}) {
        const std::string& told = boxes.asked[i].text;
        EXPECT_NE(told.find(messages().MsgSaveFailed.toStdString()), std::string::npos) << told;
        EXPECT_NE(told.find(file), std::string::npos) << told;
        EXPECT_NE(told.find(WriteFaultText(ReadOnlyFile)), std::string::npos) << told;
    }
}

}  // namespace sonorel::write_target
