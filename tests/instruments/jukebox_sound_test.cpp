// The jukebox through the real synth, rendered into memory: a playing song
// is heard; after the transport's stop, and after the jukebox closes, there
// is silence.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>

#include "instruments/jukebox_playback.h"
#include "instruments/jukebox_songs.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/fluidsynth_out.h"
#include "smf_builder.h"
#include "support/test_env.h"

namespace sonorel::test {
namespace {

// Root mean square of all samples; an empty buffer gives 0 rather than dividing by zero.
double rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

struct JukeboxSound : ::testing::Test {
    FakeClock* clock = nullptr;
    FluidSynthOut* synth = nullptr;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<JukeboxPlayback> jukebox;

    void SetUp() override
    {
        // Time starts at 0 ms and moves only when the test advances it.
        clock = &useFakeClock(0);
        FluidSynthOptions o;
        // With no audio output, sound exists only as the samples renderFloat returns, so the test
        // can measure it.
        o.audioOutput = false;
        auto s = std::make_unique<FluidSynthOut>(o);
        synth = s.get();
        setMidiOutBackend(std::move(s));
        if (!midiOut().open().ok() || synth->soundfont().empty())
            GTEST_SKIP() << "no General MIDI sound library";
        settings()[S::jukeboxUnloadFlag] = 1;
        scheduler = std::make_unique<Scheduler>(*clock);
        jukebox = std::make_unique<JukeboxPlayback>(*scheduler);
        // A chord held for four seconds, on a piano and a string section.
        TrackBuilder t;
        // 0xC1 sets program 48 on the second channel, then three note-ons go to the first two
        // channels at velocity 110.
        t.ev(0, {0xC1, 48}).ev(0, {0x90, 60, 110}).ev(0, {0x91, 64, 110}).ev(0, {0x90, 67, 110});
        // 3840 ticks at 480 per quarter note are eight quarters, four seconds at the standard MIDI
        // file default of 120 beats per minute.
        t.ev(3840, {0x80, 60, 0}).ev(0, {0x81, 64, 0}).ev(0, {0x80, 67, 0}).end(0);
        const Bytes b = buildSmf(0, 480, {t});
        const std::string dir = homePath() + "/sound";
        QDir().mkpath(QString::fromStdString(dir));
        QFile f(QString::fromStdString(dir + "/chord.mid"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
        f.close();
        ListJukeboxFolder(dir);
    }
    void TearDown() override
    {
        jukebox.reset();
        scheduler.reset();
        setMidiOutBackend(nullptr);
        setClock(nullptr);
    }
    // Runs ms / 10 steps of 10 ms each, advancing the clock, running due scheduler work and
    // rendering a hundredth of a second of samples per step; render(500) makes 50 steps. The
    // result is the RMS of everything rendered.
    double render(int ms)
    {
        std::vector<float> all;
        for (int i = 0; i < ms / 10; ++i) {
            clock->advance(10);
            scheduler->runDue();
            auto part = synth->renderFloat(static_cast<int>(synth->sampleRate() / 100));
            all.insert(all.end(), part.begin(), part.end());
        }
        return rms(all);
    }
};

TEST_F(JukeboxSound, APlayingSongIsHeardAndStopBringsSilence)
{
    // chord.mid is the only song listed, so it sits on button 0.
    jukebox->songClicked(0);
    EXPECT_GT(render(500), 0.005);
    jukebox->control().stop();
    render(1000);  // the reverberation dies away
    // Silence must measure ten times below the level that counted as heard.
    EXPECT_LT(render(300), 0.0005);
}

TEST_F(JukeboxSound, ClosingTheJukeboxBringsSilence)
{
    jukebox->toggleContinuous();
    // Continuous play starts from a toggle rather than a click; the clock is moved 500 ms and tick
    // is called before any sound is expected.
    clock->advance(500);
    jukebox->tick();
    EXPECT_GT(render(500), 0.005);
    jukebox->closeWindow();
    render(1000);
    EXPECT_LT(render(300), 0.0005);
}

}  // namespace
}  // namespace sonorel::test
