// Playing the jukebox's songs on a fake clock into a recording output:
// a click plays a song, continuous play moves from song to song and wraps
// after the last page, the next-song button marks what plays next, an empty
// listing plays nothing, a missing song is skipped, closing silences and
// resets the output, and the error box's texts.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "instruments/jukebox_playback.h"
#include "instruments/jukebox_songs.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/message_box.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"
#include "smf_builder.h"
#include "support/test_env.h"
#include "uitext/jukebox_texts.h"

namespace sonorel::test {
namespace {

// A song of 100 ms sounding key 30 + n on channel 0.
Bytes song(int n)
{
    TrackBuilder t;
    t.ev(0, {0x90, 30 + n, 100}).ev(96, {0x80, 30 + n, 0}).end(0);
    return buildSmf(0, 480, {t});  // 96 ticks of 480 at 500000 us a quarter: 100 ms
}

std::string makeSongs(const std::string& name, int count)
{
    const std::string dir = homePath() + "/" + name;
    QDir().mkpath(QString::fromStdString(dir));
    for (int i = 0; i < count; ++i) {
        char n[32];
        std::snprintf(n, sizeof n, "/s%03d.mid", i);
        QFile f(QString::fromStdString(dir + n));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        const Bytes b = song(i);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    }
    return dir;
}

int setting(int index)
{
    return static_cast<int>(settings()[index]);
}

struct JukeboxPlay : ::testing::Test {
    FakeClock* clock = nullptr;
    RecordingMidiOut* out = nullptr;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<JukeboxPlayback> jukebox;
    MessageBoxAnswerer* boxes = nullptr;
    int editorShown = 0;
    std::string caption;

    void SetUp() override
    {
        clock = &useFakeClock(1000);
        out = &useRecordingMidiOut();
        boxes = &answerMessageBoxes();
        scheduler = std::make_unique<Scheduler>(*clock);
        jukebox = std::make_unique<JukeboxPlayback>(*scheduler);
        jukebox->view.showEditor = [this] { ++editorShown; };
        jukebox->view.setCaption = [this](const std::string& c) { caption = c; };
        settings()[S::jukeboxUnloadFlag] = 1;
    }
    void TearDown() override
    {
        jukebox.reset();
        scheduler.reset();
        setMidiOutBackend(nullptr);
        setClock(nullptr);
    }
    // Moves the clock on by ticks of 500 ms, each followed by the jukebox's tick.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            clock->advance(500);
            scheduler->runDue();
            jukebox->tick();
            scheduler->runDue();
        }
    }
    // The keys of the songs started (note-ons), in order.
    std::vector<int> started() const
    {
        std::vector<int> keys;
        for (std::uint32_t m : out->packed())
            if ((m & 0xF0) == 0x90 && ((m >> 16) & 0xFF) > 0)
                keys.push_back(static_cast<int>((m >> 8) & 0xFF) - 30);
        return keys;
    }
    int marked() const
    {
        int found = -1;
        for (int i = 0; i < JukeboxButtons; ++i)
            if (jukeboxLists().buttons[i].marked) {
                EXPECT_EQ(found, -1) << "two marked buttons";
                found = i;
            }
        return found;
    }
};

TEST_F(JukeboxPlay, AClickPlaysTheSongAndNamesIt)
{
    const std::string dir = makeSongs("songs", 5);
    ListJukeboxFolder(dir);
    jukebox->songClicked(3);
    scheduler->runDue();
    EXPECT_EQ(started(), std::vector<int>{3});
    EXPECT_EQ(caption, JukeboxPlayingCaption(dir + "/s003.mid"));
    EXPECT_EQ(marked(), 3);
    EXPECT_EQ(setting(S::jukeboxButton), 3);
    EXPECT_EQ(jukebox->control().state(), PlayerState::playing);
    // A click on an empty button does nothing.
    jukebox->songClicked(30);
    EXPECT_EQ(jukebox->control().fileName(), dir + "/s003.mid");

    // A song that went away: the error box, the editor shows, nothing counts as open.
    QFile::remove(QString::fromStdString(dir + "/s001.mid"));
    jukebox->songClicked(1);
    ASSERT_EQ(boxes->asked.size(), 1u);
    EXPECT_EQ(boxes->asked[0].text, "Invalid filename.");
    EXPECT_EQ(boxes->asked[0].style, BoxStyle::exclamation);
    EXPECT_EQ(editorShown, 1);
    EXPECT_FALSE(jukebox->control().isOpen());
}

TEST_F(JukeboxPlay, ContinuousPlayMovesOnAndAClickChoosesTheNextSong)
{
    ListJukeboxFolder(makeSongs("songs", 10));
    jukebox->toggleContinuous();
    ticks(1);
    EXPECT_EQ(started(), std::vector<int>{0});
    EXPECT_EQ(setting(S::jukeboxButton), 1);  // already names the following song
    // A click on song 7 stops song 0 at once; song 7 starts within 500 ms.
    clock->advance(50);
    scheduler->runDue();
    jukebox->songClicked(7);
    EXPECT_EQ(setting(S::jukeboxMciOpen), 0);
    ticks(1);
    EXPECT_EQ(started(), (std::vector<int>{0, 7}));
    EXPECT_EQ(setting(S::jukeboxButton), 8);
    ticks(3);
    EXPECT_EQ(started(), (std::vector<int>{0, 7, 8, 9, 0}));  // wraps to the first page
    // Off: the song stops and nothing follows.
    jukebox->toggleContinuous();
    EXPECT_EQ(setting(S::jukeboxMciOpen), 0);
    ticks(2);
    EXPECT_EQ(started().size(), 5u);
}

TEST_F(JukeboxPlay, ContinuousPlayWrapsAfterTheLastPage)
{
    ListJukeboxFolder(makeSongs("many", 52));
    jukebox->toggleContinuous();
    settings()[S::jukeboxButton] = 48;
    ticks(5);
    // Rows 48, 49, then the second page (rows 50, 51), then the first again.
    EXPECT_EQ(started(), (std::vector<int>{48, 49, 50, 51, 0}));
    EXPECT_EQ(marked(), 0);
}

TEST_F(JukeboxPlay, NextSongMarksWhatPlaysNext)
{
    ListJukeboxFolder(makeSongs("songs", 6));
    jukebox->toggleContinuous();
    ticks(1);  // song 0 plays
    jukebox->nextSong();
    EXPECT_EQ(marked(), 1);  // the song that follows, without moving on twice
    jukebox->nextSong();
    EXPECT_EQ(marked(), 2);
    EXPECT_EQ(started(), std::vector<int>{0});
    ticks(1);
    EXPECT_EQ(started(), (std::vector<int>{0, 2}));
}

TEST_F(JukeboxPlay, AnEmptyListingNeverPlaysAndAMissingSongIsSkipped)
{
    ListJukeboxFolder(makeSongs("empty", 0));
    jukebox->toggleContinuous();
    ticks(3);
    EXPECT_TRUE(started().empty());
    EXPECT_EQ(setting(S::jukeboxMciOpen), 0);

    const std::string dir = makeSongs("songs", 3);
    ListJukeboxFolder(dir);
    QFile::remove(QString::fromStdString(dir + "/s001.mid"));
    settings()[S::jukeboxButton] = 0;
    ticks(3);
    EXPECT_EQ(started(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(boxes->asked.empty());
}

TEST_F(JukeboxPlay, ClosingWhilePlayingSilencesAndResetsTheOutput)
{
    ListJukeboxFolder(makeSongs("songs", 3));
    jukebox->toggleContinuous();
    ticks(1);
    jukebox->songClicked(2);
    settings()[S::jukeboxPage] = 1;
    ASSERT_EQ(setting(S::jukeboxContinuous), 1);
    ticks(1);
    const int closes = out->closeCount();
    out->clear();
    jukebox->closeWindow();
    int notesOff = 0;
    for (std::uint32_t m : out->packed())
        notesOff += (m & 0xFFF0) == (0xB0 | (123 << 8));
    EXPECT_GE(notesOff, 16);
    EXPECT_EQ(out->closeCount(), closes + 1);  // reset: closed and opened again
    EXPECT_TRUE(out->isOpen());
    EXPECT_EQ(editorShown, 1);
    EXPECT_EQ(setting(S::jukeboxContinuous), 0);
    EXPECT_EQ(setting(S::jukeboxPage), 0);
    out->clear();
    ticks(2);
    EXPECT_TRUE(started().empty());

    // During the start-up listing (unload flag 0) closing does nothing.
    settings()[S::jukeboxUnloadFlag] = 0;
    jukebox->closeWindow();
    EXPECT_EQ(editorShown, 1);
}

TEST(JukeboxErrorText, NamesTheFailure)
{
    EXPECT_EQ(JukeboxErrorText(5), "Unknown error ( 5).");
    EXPECT_EQ(JukeboxErrorText(0), "Unknown error ( 0).");
    EXPECT_EQ(JukeboxErrorText(-3), "Unknown error (-3).");
    EXPECT_EQ(JukeboxErrorText(PlayerError::invalidFile), "Invalid filename.");
    EXPECT_EQ(JukeboxErrorText(PlayerError::noOutput), "The device is not open or is not known.");
    EXPECT_EQ(JukeboxErrorText(PlayerError::notOpen), "Action not available for this device.");
    EXPECT_EQ(JukeboxErrorText(PlayerError::notMidi), "Unknown error ( 2).");
}

}  // namespace
}  // namespace sonorel::test
