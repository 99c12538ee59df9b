// A save killed at any moment leaves the file whole. A forked child saves,
// over and over, two different versions to one path (or a group of small
// files in turn) with each of the program's writers in turn; the test kills
// it with SIGKILL at random moments and then finds at every path exactly
// the complete old or the complete new file. Temporary files a kill leaves behind never take the file's name, so
// nothing reads them as a score, a list or settings.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <chrono>
#include <csignal>
#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/autosave.h"
#include "app/instance_lock.h"
#include "app/recent_files.h"
#include "app/settings_file.h"
#include "home_files.h"
#include "instruments/jukebox_songs.h"
#include "instruments/keyboard_files.h"
#include "instruments/piano_file.h"
#include "marks/bar_numbers.h"
#include "midiin/midi_port_ini.h"
#include "model/process_state.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "platform/file_places.h"
#include "playback/midi_export.h"
#include "render/gif_writer.h"
#include "render/page_outputs.h"
#include "render/page_pictures.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

std::string readBytes(const std::string& path)
{
    return readRegularFile(path, 1u << 30).value_or("<missing>");
}

std::vector<std::string> readAll(const std::vector<std::string>& paths)
{
    std::vector<std::string> all;
    for (const std::string& path : paths)
        all.push_back(readBytes(path));
    return all;
}

// Puts a version back between kills (no need to wait for the disk here).
void putBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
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

// The jukebox's first disc: version 0 holds one song, version 1 a second
// song dropped on it; going back removes that song again.
void saveDisc(const std::string& folder, int v)
{
    ChooseDisc(0);  // reads the disc file as it is now
    JukeboxDrag& drag = jukeboxLists().drag;
    if (v == 1) {
        drag = {0, 0, 0, {folder, "第二首.mid"}};
        ASSERT_TRUE(AddDraggedSong());
    } else if (jukeboxLists().discs[0].size() >= 2) {
        drag = {1, 1, 0, {folder, "第二首.mid"}};
        ASSERT_TRUE(RemoveDraggedSong());
    } else {
        drag = {0, 0, 0, {folder, "第一首.mid"}};
        ASSERT_TRUE(AddDraggedSong());
    }
}

// One of the program's writers: `write(v)` saves version v (0 or 1) to its
// path, or to each of its paths (a group of small files saved in turn).
struct Writer {
    std::string name;
    std::vector<std::string> paths;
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
        all.push_back({std::move(name), {std::move(path)}, std::move(write), {}});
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
    const std::string midiPath = dir + "/take.mid";
    add("MIDI export", midiPath, [scores, midiPath](int v) {
        ASSERT_TRUE(ReadScoreBytes(scores[v]).ok);
        const MidiExportResult r = WriteMidiFile(midiPath);
        ASSERT_TRUE(r.ok) << r.reason;
    });
    add("disc list", DiscFilePath(0), [dir](int v) { saveDisc(dir, v); });
    // The small files of the user data folder, each changed by one value.
    all.push_back({"user data files",
                   {userDataFile(MoreSettingsFileName), userDataFile(MidiOutPortFileName), userDataFile(MidiPortIniName),
                    userDataFile(KeyboardSettingsFileName), userDataFile("zdy3"), userDataFile(KeyboardRecentFileName)},
                   [dir](int v) {
                       barNumberStyle().shown = v;
                       ASSERT_TRUE(Saveini());
                       ASSERT_TRUE(saveMidiOutPortName(v ? "输出 B" : "输出 A"));
                       ASSERT_TRUE(SaveMidiIni(v, {"输入 A", "输入 B"}));
                       settings()[S::keyboardTempo] = v ? 96 : 120;
                       ASSERT_TRUE(saveinidzq());
                       settings()[S::keyCodes] = v ? 65 : 81;
                       ASSERT_TRUE(SaveKeyLayout(3));
                       ASSERT_TRUE(savefilechange2(dir + (v ? "/b.pan" : "/a.pan")));
                   },
                   {}});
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

// A forked child that saves versions 1, 0, 1, ... with a writer until it is
// killed. It sends one byte through `pipeFd` before its first save and one after
// every save.
struct SavingChild {
    pid_t pid = -1;
    int pipeFd = -1;
};

SavingChild startSaving(const Writer& w)
{
    std::fflush(nullptr);
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        (void)!::write(ends[1], "r", 1);
        for (int v = 1;; v ^= 1) {
            w.write(v);
            (void)!::write(ends[1], "s", 1);
        }
    }
    close(ends[1]);
    return {pid, ends[0]};
}

// Waits up to `limitMs` for the child's next byte.
bool awaitSignal(const SavingChild& child, int limitMs)
{
    pollfd p{child.pipeFd, POLLIN, 0};
    char byte;
    return child.pid > 0 && poll(&p, 1, limitMs) == 1 && read(child.pipeFd, &byte, 1) == 1;
}

// Kills the child; returns its wait status.
int stop(SavingChild& child)
{
    int status = 0;
    if (child.pid > 0) {
        ::kill(child.pid, SIGKILL);
        waitpid(child.pid, &status, 0);
    }
    if (child.pipeFd >= 0)
        close(child.pipeFd);
    child = {};
    return status;
}

// Files in `dir` that a kill may leave: anything but the written paths.
std::vector<std::string> leftovers(const std::string& dir, const std::vector<Writer>& all)
{
    std::vector<std::string> names;
    for (const QString& n : QDir(QString::fromStdString(dir)).entryList(QDir::Files)) {
        const std::string path = dir + "/" + n.toStdString();
        bool written = false;
        for (const Writer& w : all)
            written = written || std::find(w.paths.begin(), w.paths.end(), path) != w.paths.end();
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
        const std::vector<std::string> v1 = readAll(w.paths);
        w.write(0);
        const std::vector<std::string> v0 = readAll(w.paths);
        const auto saveTime = (std::chrono::steady_clock::now() - start) / 2;
        for (std::size_t i = 0; i < w.paths.size(); ++i) {
            ASSERT_NE(v0[i], "<missing>") << w.paths[i];
            if (!w.whole) {
                ASSERT_NE(v0[i], v1[i]) << w.paths[i] << ": the two versions must differ";
            }
        }
        // Back to version 0 at every path, so the next child's first save is a change.
        bool sawOther = false;
        auto checkAndRestore = [&](const std::string& when) {
            for (std::size_t i = 0; i < w.paths.size(); ++i) {
                const std::string now = readBytes(w.paths[i]);
                const int version = w.whole ? w.whole(now) : exactVersion(now, v0[i], v1[i]);
                ASSERT_GE(version, 0) << when << " " << w.paths[i] << " holds " << now.size()
                                      << " bytes that are neither version";
                if (now != v0[i]) {
                    sawOther = true;
                    putBytes(w.paths[i], v0[i]);
                }
            }
        };
        // The child's first save runs slower than the parent's (every page it
        // writes is copied after the fork, and more so in a large process):
        // one child shows how long it takes.
        SavingChild probe = startSaving(w);
        const bool started = awaitSignal(probe, 10000);
        const auto forked = std::chrono::steady_clock::now();
        const bool saved = started && awaitSignal(probe, 10000);
        const auto firstSave = std::chrono::steady_clock::now() - forked;
        stop(probe);
        ASSERT_TRUE(saved) << "a forked child did not finish its first save within 10 s";
        checkAndRestore("after the first child");
        // Kill within the child's first few saves.
        using std::chrono::duration_cast, std::chrono::microseconds;
        const auto span = std::max(duration_cast<microseconds>(saveTime).count() * 3,
                                   duration_cast<microseconds>(firstSave).count() * 2) + 20000;
        std::uniform_int_distribution<long> moment(0, span);

        sawOther = false;
        for (int k = 0; k < killsPerWriter; ++k) {
            SavingChild child = startSaving(w);
            const bool started = awaitSignal(child, 10000);  // the child is about to save
            if (started)
                usleep(static_cast<useconds_t>(moment(random)));
            const int status = stop(child);
            ASSERT_TRUE(started);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped on its own";
            checkAndRestore("after kill " + std::to_string(k));
        }
        EXPECT_TRUE(sawOther) << "no kill came after a completed save: the child never saved";
    }
    // What kills left behind never carries a name the program reads.
    for (const std::string& name : leftovers(dir, all)) {
        EXPECT_EQ(name.find(".mjp", name.size() >= 4 ? name.size() - 4 : 0), std::string::npos) << name;
        EXPECT_NE(name, SettingsFileName);
    }
}

// A kill in mid-save leaves the save's temporary file beside the file, named
// "<file>.sonorel-XXXXXX.tmp". The next start reads every file by its
// own name and lists only songs ending in ".mid", so such a leftover, here
// the first half of another score, is never read.
TEST(SaveKill, TemporaryFilesAKillLeavesAreNotReadAtTheNextStart)
{
    const std::string dir = test::homePath();
    const std::string midiPath = dir + "/take.mid";
    ASSERT_TRUE(ReadScoreBytes(fixture("print_little_star.mjp")).ok);
    const std::string score = WriteScoreBytes();
    ASSERT_TRUE(WriteAutosave().ok);
    ASSERT_TRUE(Saveini1());  // the run is killed: the next start recovers the autosave copy
    ASSERT_TRUE(Savefilechange(dir + "/a.mjp"));
    saveDisc(dir, 0);
    ASSERT_TRUE(WriteMidiFile(midiPath).ok);
    const std::string half = fixture("draw_one_voice.mjp").substr(0, 600);
    for (const std::string& path : {autosavePath(), userDataFile(SettingsFileName), userDataFile(RecentFilesFileName),
                                    DiscFilePath(0), midiPath})
        ASSERT_TRUE(writeFileAtomically(path + ".sonorel-q7Xk2Z.tmp", half)) << path;

    resetProcessState();  // the next start
    EXPECT_EQ(Loadini(), SettingsRecordItems);
    EXPECT_EQ(settings()[S::sessionRunningMarker], 1);
    ASSERT_TRUE(RecoverAutosave().ok);
    EXPECT_EQ(WriteScoreBytes(), score);
    Savefilelist();
    EXPECT_EQ(recentFileCaption(0), dir + "/a.mjp");
    ChooseDisc(0);
    EXPECT_EQ(jukeboxLists().discs[0], (std::vector<DiscRecord>{{dir, "第一首.mid"}}));
    EXPECT_EQ(ListMidiFiles(dir).names, std::vector<std::string>{"take.mid"});
}

}  // namespace
}  // namespace sonorel
