// Writes the disk cuts short (a file size limit stands in for a full disk):
// every file the program writes keeps its last good bytes, the caller is
// told the file and the system's reason in Chinese, and a score whose save
// failed stays marked changed, so closing still asks.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/autosave.h"
#include "app/instance_lock.h"
#include "app/document.h"
#include "app/file_commands.h"
#include "app/recent_files.h"
#include "app/settings_file.h"
#include "app/score_canvas.h"
#include "app_fixture.h"
#include "instruments/keyboard_files.h"
#include "instruments/piano_file.h"
#include "midiin/midi_port_ini.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/tool_state.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "platform/system_error_text.h"
#include "playback/midi_export.h"
#include "render/page_pictures.h"
#include "support/file_size_limit.h"
#include "support/test_env.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// Says where a text that should be Chinese holds the wording of Qt or of
// the C library instead.
void expectNoEnglishReason(const std::string& text)
{
    for (const char* english : {"Unknown error", "No space", "File too large", "Permission denied"})
        EXPECT_EQ(text.find(english), std::string::npos) << text;
}

struct WriteRoute {
    const char* name;
    std::function<std::string()> file;
    // Writes the route's file; false with the reason given to the user.
    std::function<bool(std::string& why)> write;
};

void PrintTo(const WriteRoute& route, std::ostream* out)
{
    *out << route.name;
}

const QImage& pagePicture()
{
    static const QImage picture = [] {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }();
    return picture;
}

const std::vector<std::string>& midiPorts()
{
    static const std::vector<std::string> ports = {"第一个输入端口", "second port"};
    return ports;
}

const WriteRoute writeRoutes[] = {
    {"Autosave", [] { return autosavePath(); },
     [](std::string& why) {
         const ScoreFileResult r = WriteAutosave();
         why = r.reason;
         return r.ok;
     }},
    {"Settings", [] { return userDataFile(SettingsFileName); }, [](std::string& why) { return Saveini(&why); }},
    {"RecentScores", [] { return userDataFile(RecentFilesFileName); },
     [](std::string& why) {
         static int n = 0;  // each write puts another score at the top
         return Savefilechange(test::homePath() + "/乐曲" + std::to_string(++n) + ".mjp", &why);
     }},
    {"MidiExport", [] { return test::homePath() + "/乐曲.mid"; },
     [](std::string& why) {
         const MidiExportResult r = WriteMidiFile(test::homePath() + "/乐曲.mid");
         why = r.reason;
         return r.ok;
     }},
    {"GifPicture", [] { return test::homePath() + "/乐曲1.gif"; },
     [](std::string& why) {
         return WritePagePicture(pagePicture(), test::homePath() + "/乐曲1.gif", PictureFormat::Gif, &why);
     }},
    {"BmpPicture", [] { return test::homePath() + "/乐曲1.bmp"; },
     [](std::string& why) {
         return WritePagePicture(pagePicture(), test::homePath() + "/乐曲1.bmp", PictureFormat::Bmp, &why);
     }},
    {"KeyboardRecording", [] { return test::homePath() + "/演奏.pan"; },
     [](std::string& why) { return SAVEPIANO(test::homePath() + "/演奏.pan", &why); }},
    {"KeyboardSettings", [] { return userDataFile(KeyboardSettingsFileName); },
     [](std::string& why) { return saveinidzq(&why); }},
    {"KeyLayout", [] { return userDataFile("zdy3"); }, [](std::string& why) { return SaveKeyLayout(3, &why); }},
    {"KeyboardRecentFiles", [] { return userDataFile(KeyboardRecentFileName); },
     [](std::string& why) {
         static int n = 0;
         return savefilechange2(test::homePath() + "/演奏" + std::to_string(++n) + ".pan", &why);
     }},
    {"MidiInputChoice", [] { return userDataFile(MidiPortIniName); },
     [](std::string& why) { return SaveMidiIni(0, midiPorts(), &why); }},
};

class FullDisk : public ::testing::TestWithParam<WriteRoute> {
protected:
    void SetUp() override { test::startModel(); }
};

TEST_P(FullDisk, AWriteCutShortKeepsTheLastGoodFileAndSaysWhy)
{
    const WriteRoute& route = GetParam();
    answerMessageBoxes();
    std::string why;
    ASSERT_TRUE(route.write(why)) << why;
    const std::string path = route.file();
    const std::string good = test::readFile(path);
    ASSERT_GT(good.size(), 1u);

    bool written = true;
    {
        test::FileSizeLimit limit(good.size() / 2);
        written = route.write(why);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(test::readFile(path), good) << "the last good file stays whole";
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_NE(why.find(SystemErrorText(EFBIG)), std::string::npos) << why;
    expectNoEnglishReason(why);
}

std::string RouteName(const ::testing::TestParamInfo<WriteRoute>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Routes, FullDisk, ::testing::ValuesIn(writeRoutes), RouteName);

// The score itself, saved from the window: the file keeps its bytes, the
// caption keeps the mark of unsaved changes, the user reads why, and
// closing still offers to save.
class FullDiskScore : public test::DrawnWindowTest {};

TEST_F(FullDiskScore, ASaveCutShortKeepsTheFileAndTheChangedMark)
{
    auto& boxes = answerMessageBoxes();
    scoreHeader().scoreTitle = "乐曲";  // no offer to take the file name as the title
    const std::string file = test::homePath() + "/乐曲.mjp";
    test::scriptDialogs({file});
    ASSERT_TRUE(SaveScoreAs());
    const std::string good = test::readFile(file);
    toolState().CurrentSymbol = 1;
    toolState().CurrentDegree = 5;
    QTest::mouseClick(&window->canvas(), Qt::LeftButton, {}, pointOf(grid().firstNoteColumn() + 4, 23));
    ASSERT_TRUE(documentModified());
    boxes.asked.clear();

    bool saved = true;
    {
        test::FileSizeLimit limit(good.size() / 2);
        saved = SaveScore();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(test::readFile(file), good);
    EXPECT_TRUE(documentModified());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" *"))) << window->windowTitle().toStdString();
    ASSERT_EQ(boxes.asked.size(), 1u);
    const std::string& told = boxes.asked[0].text;
    EXPECT_NE(told.find(file), std::string::npos) << told;
    EXPECT_NE(told.find(SystemErrorText(EFBIG)), std::string::npos) << told;
    expectNoEnglishReason(told);

    boxes.asked.clear();
    boxes.answers = {BoxAnswer::cancel};
    EXPECT_EQ(YesNoCancel(), BoxAnswer::cancel) << "closing asks to save";
    EXPECT_EQ(boxes.asked.size(), 1u);
}

}  // namespace
}  // namespace sonorel
