// The jukebox window offscreen: a song click plays, the 9, 9, 8 sequence,
// the hot zones under mouse moves, the disc selector, and the signboard
// (scroll order, five pictures kept, modes, speed bounds).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <tuple>

#include "instruments/jukebox_playback.h"
#include "instruments/jukebox_songs.h"
#include "instruments/jukebox_window.h"
#include "instruments/signboard.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/message_box.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"
#include "smf_builder.h"
#include "support/test_env.h"
#include "uitext/messages.h"

namespace sonorel::test {
namespace {

// Writes count one-note files named "tune 0.mid" onward into the songs folder; file i holds note
// 40 + i at velocity 100 for 480 ticks.
std::string makeSongs(int count)
{
    const std::string dir = homePath() + "/songs";
    QDir().mkpath(QString::fromStdString(dir));
    for (int i = 0; i < count; ++i) {
        TrackBuilder t;
        t.ev(0, {0x90, 40 + i, 100}).ev(480, {0x80, 40 + i, 0}).end(0);
        const Bytes b = buildSmf(0, 480, {t});
        QFile f(QString::fromStdString(dir + "/tune " + std::to_string(i) + ".mid"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    }
    return dir;
}

// Saves a solid-colour PNG 40 pixels wide; the tests give each picture a different height.
std::string makePicture(const std::string& name, int height, QColor colour)
{
    QImage image(40, height, QImage::Format_RGB32);
    image.fill(colour);
    const std::string path = homePath() + "/" + name;
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
}

struct JukeboxWindowTest : ::testing::Test {
    FakeClock* clock = nullptr;
    RecordingMidiOut* out = nullptr;
    std::unique_ptr<JukeboxWindow> window;
    // The chooser hook takes answers from the front of this queue; an empty queue acts as a
    // cancelled chooser.
    std::deque<std::string> pictures;  // answers of the picture chooser

    void SetUp() override
    {
        SetMessageTexts();
        answerMessageBoxes();
        clock = &useFakeClock(1000);
        out = &useRecordingMidiOut();
        settings()[S::jukeboxUnloadFlag] = 1;
        settings()[S::signboardSlowness] = 5;
        jukeboxServices().choosePicture = [this](const std::string&, const std::string&) -> std::optional<std::string> {
            if (pictures.empty())
                return std::nullopt;
            std::string p = pictures.front();
            pictures.pop_front();
            return p;
        };
        // The folder is remembered before the window is built, so loadWindow lists these twelve
        // tunes.
        jukeboxLists().rememberedFolder = makeSongs(12);
        window = std::make_unique<JukeboxWindow>(nullptr, false);
        window->loadWindow();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        setMidiOutBackend(nullptr);
        setClock(nullptr);
    }
    void moveTo(int xTwips, int yTwips)
    {
        // Positions are given in twips and divided by 15 for pixels, so (600, 6000) becomes (40,
        // 400).
        const QPointF p(xTwips / 15.0, yTwips / 15.0);
        // A move with no button held, sent straight to the window, is how the hot zones are
        // driven.
        QMouseEvent e(QEvent::MouseMove, p, window->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &e);
    }
    bool shown(const char* name) const { return !window->control(name)->isHidden(); }
};

TEST_F(JukeboxWindowTest, ASongClickPlays)
{
    EXPECT_EQ(window->windowTitle().toStdString(), "快乐点歌台");
    EXPECT_EQ(window->button("SSCommand4")->text().toStdString(), "快 乐 点 歌 台");
    EXPECT_EQ(window->button("SSCommand5")->text().toStdString(), "循环");
    EXPECT_EQ(window->button("SSCommand1")->text().toStdString(), "退出");
    // Names sort as text: tune 0, tune 1, tune 10, tune 11, so the fourth button shows "tune 11".
    EXPECT_EQ(window->songButton(3)->text().toStdString(), "tune 11");  // sorted by name
    QTest::mouseClick(window->songButton(0), Qt::LeftButton);
    // The click only schedules playback; running due work sends the notes to the recording output.
    window->scheduler().runDue();
    ASSERT_FALSE(out->packed().empty());
    // Button 0 is "tune 0", whose note is 40 at velocity 100.
    EXPECT_EQ(out->packed().back(), packShortMessage(0x90, 40, 100));
    EXPECT_EQ(window->windowTitle().toStdString(), "快乐点歌台 - " + jukeboxLists().currentSongFolder + "/tune 0.mid");
    EXPECT_TRUE(window->songButton(0)->font().underline());
    // The transport stops it; 循环 looks different on and off.
    window->button("MMStop")->click();
    EXPECT_EQ(window->playback().control().state(), PlayerState::stopped);
    auto* loop = window->button("SSCommand5");
    // The loop button's style sheet is kept so the checked state can be compared against it.
    const QString offStyle = loop->styleSheet();
    loop->click();
    EXPECT_TRUE(loop->isChecked());
    EXPECT_NE(loop->styleSheet(), offStyle);
}

TEST_F(JukeboxWindowTest, NineNineEightShowsTheSignboardAlone)
{
    // 57 and 56 are the character codes of '9' and '8'. The cases run in turn on one window: the
    // first run turns mode 1 on and the second turns it off again. An extra 9, or a keypad 9 (105)
    // inside the run, leaves the mode unchanged.
    struct Case {
        std::vector<int> keys;
        int mode;
    } cases[] = {
        {{57, 57, 56}, 1},
        {{57, 57, 56}, 0},
        {{57, 57, 57, 56}, 0},
        {{57, 105, 57, 56}, 0},  // the keypad 9 breaks it
    };
    for (const Case& c : cases) {
        for (int k : c.keys)
            window->keyDownCode(k);
        EXPECT_EQ(settings()[S::jukeboxDisplayMode], c.mode);
        EXPECT_EQ(window->songButton(0)->isHidden(), c.mode == 1);
        EXPECT_EQ(shown("Picture2"), c.mode == 0);
        EXPECT_EQ(shown("SSCommand4"), c.mode == 0);
    }
    // Through real key events: main-keyboard digits count, keypad ones do not.
    QTest::keyClick(window.get(), Qt::Key_9);
    QTest::keyClick(window.get(), Qt::Key_9);
    QTest::keyClick(window.get(), Qt::Key_8);
    EXPECT_EQ(settings()[S::jukeboxDisplayMode], 1);
    EXPECT_TRUE(window->isMaximized());
    // A keypad 9 followed by 9 and 8 must not toggle the mode back off.
    QTest::keyClick(window.get(), Qt::Key_9, Qt::KeypadModifier);
    QTest::keyClick(window.get(), Qt::Key_9);
    QTest::keyClick(window.get(), Qt::Key_8);
    EXPECT_EQ(settings()[S::jukeboxDisplayMode], 1);
}

TEST_F(JukeboxWindowTest, HotZonesFollowTheMouse)
{
    moveTo(600, 6000);
    EXPECT_TRUE(shown("Dir1"));
    // The middle of the window lies outside every hot zone, so the folder and disc controls hide.
    moveTo(3000, 3000);
    EXPECT_FALSE(shown("Dir1"));
    EXPECT_FALSE(shown("VScroll1"));
    EXPECT_EQ(settings()[S::jukeboxDiscMode], 0);
    // Crossing the disc selector's zone shows disc 0.
    moveTo(7100, 6000);
    EXPECT_TRUE(shown("VScroll1"));
    EXPECT_TRUE(shown("SSPanel1"));
    EXPECT_EQ(settings()[S::jukeboxDiscMode], 1);
    EXPECT_TRUE(window->songButton(0)->text().isEmpty());
    moveTo(7300, 6000);
    EXPECT_FALSE(shown("VScroll1"));
    // The speed corners.
    for (auto [x, y, on] : {std::tuple{300, 100, true}, std::tuple{6900, 100, true}, std::tuple{300, 300, false},
                            std::tuple{3000, 100, false}}) {
        moveTo(x, y);
        EXPECT_EQ(shown("Label1(0)"), on) << x << "," << y;
        EXPECT_EQ(shown("Label1(1)"), on);
    }
    // A dragged song dropped on the icon goes onto disc 0 and shows there.
    moveTo(600, 6000);
    window->folderChosen(jukeboxLists().rememberedFolder);
    // In the sorted list row 2 is "tune 10".
    ASSERT_TRUE(StartSongDrag(2, false));
    window->droppedOnIcon();
    moveTo(7100, 6000);
    EXPECT_EQ(window->control("SSPanel1")->property("text").toString().toStdString(), "Disc 0");
    EXPECT_EQ(window->songButton(0)->text().toStdString(), "tune 10");
    ASSERT_TRUE(StartSongDrag(0, false));
    // Dropping disc row 0 on the title removes it, leaving disc 0 empty again.
    window->droppedOnTitle();
    EXPECT_TRUE(window->songButton(0)->text().isEmpty());
}

TEST_F(JukeboxWindowTest, SignboardScrollsInTurn)
{
    const std::string a = makePicture("a.png", 30, Qt::red);
    const std::string b = makePicture("b.png", 45, Qt::blue);
    // Slowness 1 makes the signboard move fastest, so the loop below reaches its six entries
    // sooner.
    settings()[S::signboardSlowness] = 1;
    EXPECT_TRUE(shown("Image1"));
    pictures = {a};
    // A title press that gets a picture turns on picture mode 1, hiding Image1 and showing the
    // first box.
    window->titlePressed(true);
    EXPECT_EQ(settings()[S::jukeboxPictureMode], 1);
    EXPECT_FALSE(shown("Image1"));
    EXPECT_TRUE(shown("Picture1(0)"));
    window->tick56();
    pictures = {b};
    window->titlePressed(true);
    const SignboardState& s = signboardState();
    std::vector<std::string> order = {s.boxes[0].picture};
    // Ticks are capped at 2000 so a stalled signboard fails the check instead of hanging; the loop
    // stops once six entries are seen.
    for (int step = 0; step < 2000 && order.size() < 6; ++step) {
        // Mode and lead are read before the tick so a change made by that tick can be detected.
        const int mode = s.mode, lead = s.lead;
        window->tick56();
        if (mode == 1 && s.mode == 2)
            order.push_back(s.boxes[1].picture);  // the second box comes in under the first
        if (s.lead != lead)
            order.push_back(s.boxes[static_cast<std::size_t>(s.trail)].picture);  // the box that left comes back in
    }
    // Pictures entering in turn: A, B, B, A, B, A.
    EXPECT_EQ(order, (std::vector<std::string>{a, b, b, a, b, a}));
    // The boxes show the pictures, moved up the window.
    auto* box = static_cast<QLabel*>(window->control("Picture1(0)"));
    EXPECT_FALSE(box->pixmap().isNull());
}

TEST_F(JukeboxWindowTest, SixPicturesKeepFiveAndModesCycle)
{
    std::vector<std::string> chosen;
    // Six picks, each answered by a single queued picture with heights 20 to 25.
    for (int i = 0; i < 6; ++i) {
        chosen.push_back(makePicture("p" + std::to_string(i) + ".png", 20 + i, Qt::green));
        pictures = {chosen.back()};
        window->titlePressed(true);
    }
    const SignboardState& s = signboardState();
    EXPECT_EQ(s.count, 5);
    // Newest first: place 1 holds chosen[5] and place 5 holds chosen[1], so the first pick, p0, is
    // gone.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(s.pictures[i], chosen[6 - i]);
    // A cancelled chooser and an unreadable picture change nothing.
    pictures = {homePath() + "/missing.png"};
    // The first press reads a missing file and the second finds the queue empty; neither shifts
    // place 1.
    window->titlePressed(true);
    window->titlePressed(true);
    EXPECT_EQ(s.pictures[1], chosen[5]);

    struct Step {
        int mode;
        bool pictures;
    } steps[] = {{2, true}, {3, false}, {1, true}, {2, true}};
    for (const Step& st : steps) {
        QTest::mouseClick(window->button("SSCommand4"), Qt::RightButton);
        EXPECT_EQ(settings()[S::jukeboxPictureMode], st.mode);
        EXPECT_EQ(shown("Picture1(0)"), st.pictures);
        EXPECT_EQ(shown("Image1"), !st.pictures);
    }
    // Slowness stays within 1..10.
    moveTo(300, 100);
    // Starting from 5, set in SetUp, fifteen raises stop at 10 and fifteen lowers stop at 1.
    for (int i = 0; i < 15; ++i)
        QTest::mouseClick(window->control("Label1(0)"), Qt::LeftButton);
    EXPECT_EQ(settings()[S::signboardSlowness], 10);
    for (int i = 0; i < 15; ++i)
        window->speedLabelClicked(1);
    EXPECT_EQ(settings()[S::signboardSlowness], 1);
}

TEST_F(JukeboxWindowTest, ARememberedPictureThatIsGoneLeavesItsBoxEmpty)
{
    const std::string a = makePicture("a.png", 30, Qt::red);
    pictures = {a};
    window->titlePressed(true);
    window->tick56();
    // The window is destroyed and the picture deleted before a new window loads the remembered
    // signboard.
    window.reset();
    QFile::remove(QString::fromStdString(a));
    window = std::make_unique<JukeboxWindow>(nullptr, false);
    window->loadWindow();
    EXPECT_TRUE(signboardState().boxes[0].picture.empty());
    EXPECT_TRUE(static_cast<QLabel*>(window->control("Picture1(0)"))->pixmap().isNull());
    // The reopened window lists the folder, in folder mode, on disc 0.
    EXPECT_EQ(settings()[S::jukeboxDiscMode], 0);
    EXPECT_EQ(settings()[S::jukeboxDiscNumber], 0);
}

}  // namespace
}  // namespace sonorel::test
