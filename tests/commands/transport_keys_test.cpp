// The transport keys' states and the interface lock: play, pause, resume,
// stop and the end of a short score, on the recording output.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QCoreApplication>

#include "commands/key_handlers.h"
#include "commands/transport_keys.h"
#include "model/option_defaults.h"
#include "model/score_file.h"
#include "model/settings.h"
#include "model/toolbar_model.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "playback/playback_engine.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

class TransportKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetOptionDefaults();
        ASSERT_TRUE(LoadScoreFile(test::dataPath("print_little_star.mjp")));
        out = &useRecordingMidiOut();
        transportServices().lockInterface = [this](bool on) { locks.push_back(on); };
        transportServices().postToUi = [](std::function<void()> fn) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
        };
        RegisterTransportKeys();
    }
    void TearDown() override { playbackEngine().stop(); }
    void press(int key)
    {
        const KeyHandler* h = KeyHandlerFor(key);
        ASSERT_NE(h, nullptr);
        (*h)();
    }
    RecordingMidiOut* out = nullptr;
    std::vector<bool> locks;
};

TEST_F(TransportKeys, PlayPauseResumeStopMoveThroughTheStates)
{
    SettingsArray& s = settings();
    press(3);
    EXPECT_EQ(s[S::isPlaying], 1);
    EXPECT_EQ(s[S::playMode], 2);
    EXPECT_TRUE(UiLockedForPlayback());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(out->messages().empty()) << "notes go out while playing";

    press(5);  // pause
    EXPECT_EQ(playbackEngine().state(), PlaybackEngine::State::Paused);
    EXPECT_EQ(s[S::playCommand], 5);
    EXPECT_FALSE(UiLockedForPlayback());
    const std::size_t n = out->messages().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(out->messages().size(), n) << "nothing goes out while paused";

    press(5);  // resume
    EXPECT_EQ(playbackEngine().state(), PlaybackEngine::State::Playing);
    EXPECT_TRUE(UiLockedForPlayback());

    press(3);  // stop
    EXPECT_EQ(s[S::isPlaying], 0);
    EXPECT_FALSE(UiLockedForPlayback());
    const std::size_t m = out->messages().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(out->messages().size(), m) << "nothing follows a stop";
    EXPECT_EQ(locks, (std::vector<bool>{true, false, true, false}));
}

TEST_F(TransportKeys, SecondUnlockAndJumpBackWhileEditingDoNothing)
{
    UnlockUiAfterPlayback();
    EXPECT_TRUE(locks.empty());
    LockUiForPlayback();
    LockUiForPlayback();
    UnlockUiAfterPlayback();
    UnlockUiAfterPlayback();
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    press(6);
    EXPECT_EQ(settings()[S::isPlaying], 0);
}

}  // namespace
}  // namespace sonorel
