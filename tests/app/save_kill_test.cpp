// A save killed at any moment leaves the file whole. A forked child saves,
// over and over, two different versions to one path with each of the
// program's writers in turn; the test kills it with SIGKILL at random moments
// and then finds at the path exactly the complete old or the complete new
// file. Temporary files a kill leaves behind never take the file's name, so
// nothing reads them as a score, a list or settings.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <chrono>
#include <csignal>
#include <functional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/autosave.h"
#include "app/instance_lock.h"
#include "app/recent_files.h"
#include "app/settings_file.h"
#include "home_files.h"
#include "instruments/keyboard_files.h"
#include "instruments/piano_file.h"
#include "model/score_file.h"
#include "platform/file_places.h"
#include "render/gif_writer.h"
#include "render/page_outputs.h"
#include "render/page_pictures.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

std::string readBytes(const std::string& path)
{
    return readRegularFile(path).value_or("<missing>");
}

std::string fixture(const std::string& name)
{
    return readBytes(test::dataPath(name));
}

QImage picture(int variant)
{
    QImage image(120 + 40 * variant, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(variant ? Qt::red : Qt::blue);
    p.drawText(10, 40, variant ? "5 6 5 4" : "1 1 5 5");
    return image;
}

// One of the program's writers: `write(v)` saves version v (0 or 1) to `path`.
struct Writer {
    std::string name;
    std::string path;
    std::function<void(int)> write;
    // A file is whole when it equals one of the two versions; where the bytes
    // differ from run to run (a PDF carries its time of making) `whole` says.
    std::function<int(const std::string&)> whole;
};

// 0 or 1 for a complete version, -1 for anything else.
int exactVersion(const std::string& bytes, const std::string& v0, const std::string& v1)
{
    return bytes == v0 ? 0 : bytes == v1 ? 1 : -1;
}

std::vector<Writer> writers(const std::string& dir)
{
    const std::string scores[2] = {fixture("draw_one_voice.mjp"), fixture("print_little_star.mjp")};
    std::vector<Writer> all;
    auto add = [&](std::string name, std::string path, std::function<void(int)> write) {
        all.push_back({std::move(name), std::move(path), std::move(write), {}});
    };
    const std::string scorePath = dir + "/score.mjp";
    add("score file", scorePath, [scores, scorePath](int v) {
        ASSERT_TRUE(ReadScoreBytes(scores[v]).ok);
        ASSERT_TRUE(SaveScoreFile(scorePath).ok);
    });
    add("autosave copy", autosavePath(), [scores](int v) {
        ASSERT_TRUE(ReadScoreBytes(scores[v]).ok);
        ASSERT_TRUE(WriteAutosave().ok);
    });
    add("settings file", userDataFile(SettingsFileName), [](int v) { ASSERT_TRUE(v ? Saveini1() : Saveini()); });
    add("recent list", userDataFile(RecentFilesFileName), [dir](int v) {
        // Moving the other entry to the top swaps the two lines.
        ASSERT_TRUE(Savefilechange(dir + (v ? "/b.mjp" : "/a.mjp")));
    });
    const std::string gifPath = dir + "/page.gif";
    add("GIF picture", gifPath, [gifPath](int v) { ASSERT_TRUE(saveImageAsGif(picture(v), gifPath)); });
    const std::string bmpPath = dir + "/page.bmp";
    add("BMP picture", bmpPath,
        [bmpPath](int v) { ASSERT_TRUE(WritePagePicture(picture(v), bmpPath, PictureFormat::Bmp)); });
    const std::string pianoPath = dir + "/take.pan";
    const std::string pianos[2] = {test::dataPath("keyboard/example.pan"), test::dataPath("keyboard/two_keys.pan")};
    add("piano file", pianoPath, [pianos, pianoPath](int v) {
        std::string error;
        ASSERT_TRUE(loadpiano(pianos[v], &error)) << error;
        ASSERT_TRUE(SAVEPIANO(pianoPath, &error)) << error;
    });
    const std::string pdfPath = dir + "/score.pdf";
    add("PDF file", pdfPath, [pdfPath](int v) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdfPath));
        QString error;
        ASSERT_TRUE(PrintPicture(printer, picture(v), &error)) << error.toStdString();
    });
    // A PDF is whole when it starts with its header and ends with its trailer;
    // the two versions differ in the page's picture size.
    all.back().whole = [](const std::string& b) {
        const bool complete = b.rfind("%PDF-", 0) == 0 && b.find("%%EOF", b.size() > 16 ? b.size() - 16 : 0) != std::string::npos;
        return complete ? 0 : -1;
    };
    return all;
}

// Files in `dir` that a kill may leave: anything but the written paths.
std::vector<std::string> leftovers(const std::string& dir, const std::vector<Writer>& all)
{
    std::vector<std::string> names;
    for (const QString& n : QDir(QString::fromStdString(dir)).entryList(QDir::Files)) {
        const std::string path = dir + "/" + n.toStdString();
        bool written = false;
        for (const Writer& w : all)
            written = written || w.path == path;
        if (!written)
            names.push_back(n.toStdString());
    }
    return names;
}

TEST(SaveKill, EveryWriterLeavesTheOldOrTheNewFileWhole)
{
    const std::string dir = test::homePath();
    std::vector<Writer> all = writers(dir);
    std::mt19937 random(20261214);
    constexpr int killsPerWriter = 32;  // a few hundred kills in all

    for (Writer& w : all) {
        SCOPED_TRACE(w.name);
        // The two versions, and how long one save takes here.
        w.write(0);  // a list holds both entries only from the second save on
        const auto start = std::chrono::steady_clock::now();
        w.write(1);
        const std::string v1 = readBytes(w.path);
        w.write(0);
        const std::string v0 = readBytes(w.path);
        const auto saveTime = (std::chrono::steady_clock::now() - start) / 2;
        ASSERT_NE(v0, "<missing>");
        if (!w.whole) {
            ASSERT_NE(v0, v1) << "the two versions must differ";
            w.whole = [v0, v1](const std::string& b) { return exactVersion(b, v0, v1); };
        }
        // Kill within the child's first few saves (its first save runs slower
        // than the parent's: every page it writes is copied after the fork).
        const auto span = std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count() * 3 + 20000;
        std::uniform_int_distribution<long> moment(0, span);

        bool sawOther = false;
        for (int k = 0; k < killsPerWriter; ++k) {
            std::fflush(nullptr);
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(ready[0]);
                (void)!::write(ready[1], "r", 1);
                for (int v = 1;; v ^= 1)
                    w.write(v);
            }
            close(ready[1]);
            char byte;
            ASSERT_EQ(read(ready[0], &byte, 1), 1);  // the child is about to save
            close(ready[0]);
            usleep(static_cast<useconds_t>(moment(random)));
            ::kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own";
            const std::string now = readBytes(w.path);
            const int version = w.whole(now);
            ASSERT_GE(version, 0) << "after kill " << k << " the file holds " << now.size() << " bytes that are neither version";
            // Back to version 0, so the next child's first save is a change.
            if (now != v0) {
                sawOther = true;
                ASSERT_TRUE(writeFileAtomically(w.path, v0));
            }
        }
        EXPECT_TRUE(sawOther) << "no kill came after a completed save: the child never saved";
    }
    // What kills left behind never carries a name the program reads.
    for (const std::string& name : leftovers(dir, all)) {
        EXPECT_EQ(name.find(".mjp", name.size() >= 4 ? name.size() - 4 : 0), std::string::npos) << name;
        EXPECT_NE(name, SettingsFileName);
    }
}

}  // namespace
}  // namespace sonorel
