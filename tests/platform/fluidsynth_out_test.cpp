// The embedded synthesizer with a real General MIDI sound library: it
// sounds when played, is silent when not, survives a machine with no audio
// device, and falls back when the chosen sound library is unusable.

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

#include "platform/file_places.h"
#include "platform/fluidsynth_out.h"
#include "platform/short_message.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

// Loudness of a rendered buffer: the root of the mean of the squares, and the largest absolute
// sample.
struct Level {
    double rms = 0, peak = 0;
};

Level levelOf(const std::vector<float>& samples)
{
    // Both fields start at zero, so an empty buffer reads as complete silence.
    Level l;
    for (float s : samples) {
        // Squares are summed in double to keep precision over many samples. For example, {0.5,
        // -0.5} sums to 0.5, so rms is sqrt(0.25) = 0.5 and peak is 0.5.
        l.rms += double(s) * s;
        l.peak = std::max(l.peak, double(std::fabs(s)));
    }
    // The guard keeps an empty buffer from dividing by zero.
    if (!samples.empty())
        l.rms = std::sqrt(l.rms / double(samples.size()));
    return l;
}

// Returns the first candidate library whose path contains "TimGM6mb" and that is a readable
// regular file. It returns an empty string when none is found.
std::string smallSoundfont()
{
    for (const std::string& path : soundfontCandidates({}))
        if (path.find("TimGM6mb") != std::string::npos && isReadableRegularFile(path))
            return path;
    return {};
}

// The synth rendering into memory only, as tests listen to it.
FluidSynthOptions memoryOnly(std::string soundfont = {})
{
    FluidSynthOptions o;
    o.audioOutput = false;
    o.soundfont = std::move(soundfont);
    return o;
}

int framesOf(const FluidSynthOut& synth, double seconds)
{
    // Truncates to whole frames. At an example rate of 44100 Hz, 0.5 s gives 22050 frames.
    return static_cast<int>(synth.sampleRate() * seconds);
}

void playCMajor(FluidSynthOut& synth)
{
    synth.sendShort(packShortMessage(0xC0, 0));  // acoustic grand piano
    // Note-ons on channel 0 at velocity 100 for keys 60, 64 and 67. The program change above must
    // come first so that the chord uses it.
    for (int key : {60, 64, 67})
        synth.sendShort(packShortMessage(0x90, key, 100));
}

TEST(FluidSynthOut, ChordSoundsAndNothingIsSilence)
{
    FluidSynthOut synth(memoryOnly());
    MidiOutStatus status = synth.open();
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_FALSE(synth.soundfont().empty());

    // Before any note is played, half a second must render to practically nothing.
    Level quiet = levelOf(synth.renderFloat(framesOf(synth, 0.5)));
    EXPECT_LT(quiet.peak, 1e-6);

    playCMajor(synth);
    std::vector<float> chord = synth.renderFloat(framesOf(synth, 0.5));
    // renderFloat returns two samples per frame, so the buffer holds twice the frame count.
    ASSERT_EQ(chord.size(), std::size_t(framesOf(synth, 0.5)) * 2);
    Level loud = levelOf(chord);
    // Loud enough to count as sounding, but with no sample beyond full scale.
    EXPECT_GT(loud.peak, 0.05);
    EXPECT_GT(loud.rms, 0.01);
    EXPECT_LE(loud.peak, 1.0);
}

TEST(FluidSynthOut, SilenceStopsSoundingNotes)
{
    FluidSynthOut synth(memoryOnly(smallSoundfont()));
    ASSERT_TRUE(synth.open().ok());
    playCMajor(synth);
    synth.sendShort(packShortMessage(0xB0, 64, 127));  // sustain pedal down: note-offs would not stop it
    synth.renderFloat(framesOf(synth, 0.2));
    // silence() must stop the notes even though the pedal holds them.
    synth.silence();
    synth.renderFloat(framesOf(synth, 2.0));  // reverb tail dies away
    // Measured after two seconds of tail, so what remains must be under 1e-4.
    EXPECT_LT(levelOf(synth.renderFloat(framesOf(synth, 0.2))).peak, 1e-4);
}

TEST(FluidSynthOut, ReopenKeepsTheLibraryAndStartsClean)
{
    FluidSynthOut synth(memoryOnly(smallSoundfont()));
    ASSERT_TRUE(synth.open().ok());
    std::string library = synth.soundfont();
    playCMajor(synth);
    synth.close();
    EXPECT_FALSE(synth.isOpen());
    // A closed synth renders no samples.
    EXPECT_TRUE(synth.renderFloat(100).empty());
    synth.sendShort(packShortMessage(0x90, 60, 100));  // closed: ignored

    ASSERT_TRUE(synth.open().ok());
    // Reopening keeps the library that was found on the first open.
    EXPECT_EQ(synth.soundfont(), library);
    // The chord played before close must not sound after reopening.
    EXPECT_LT(levelOf(synth.renderFloat(framesOf(synth, 0.3))).peak, 1e-6);
}

TEST(FluidSynthOut, OpensWithoutAnAudioDevice)
{
    // audioOutput is left at its default, so open tries a real audio device.
    FluidSynthOptions options;
    options.soundfont = smallSoundfont();
    FluidSynthOut synth(options);
    MidiOutStatus status = synth.open();
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_TRUE(synth.isOpen());
    // Both outcomes are valid. With a driver, the synth cannot also be rendered into memory.
    // Without one, open still succeeds, says so in its message, and renders 100 frames into 200
    // samples.
    if (synth.audible()) {
        EXPECT_FALSE(synth.audioDriver().empty());
        EXPECT_TRUE(synth.renderFloat(100).empty()) << "the audio driver owns the synth";
    } else {
        EXPECT_NE(status.message.find("无声"), std::string::npos) << status.message;
        EXPECT_EQ(synth.renderFloat(100).size(), 200u);
    }
    playCMajor(synth);
    synth.close();
    EXPECT_TRUE(synth.open().ok());
}

TEST(FluidSynthOut, UnusableChosenLibraryFallsBackToTheSystemOne)
{
    std::string notASoundfont = userDataFile("broken.sf2");
    // The file has content but is not a sound library.
    ASSERT_TRUE(writeFileAtomically(notASoundfont, "RIFF but not really"));
    struct Case {
        const char* what;
        std::string path;
    };
    // A missing file, an unreadable library and a directory must all be passed over.
    for (const Case& c : {Case{"missing file", userDataFile("absent.sf2")}, Case{"not a sound library", notASoundfont},
                          Case{"a folder", userDataDir()}}) {
        SCOPED_TRACE(c.what);
        FluidSynthOut synth(memoryOnly(c.path));
        MidiOutStatus status = synth.open();
        ASSERT_TRUE(status.ok()) << status.message;
        // open succeeds with some other library, and its message names the rejected path.
        EXPECT_NE(synth.soundfont(), c.path);
        EXPECT_NE(status.message.find(c.path), std::string::npos) << status.message;
    }
}

TEST(FluidSynthOut, SoundLibrariesInOrderOfPreference)
{
    // The system libraries are tried in this order.
    const std::vector<std::string> system = {"/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                             "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                             "/usr/share/sounds/sf2/default-GM.sf2"};
    EXPECT_EQ(soundfontCandidates({}), system);
    // A chosen path goes in front of the same system list.
    std::vector<std::string> withChoice = soundfontCandidates("/home/u/my.sf2");
    EXPECT_EQ(withChoice.front(), "/home/u/my.sf2");
    EXPECT_EQ(std::vector<std::string>(withChoice.begin() + 1, withChoice.end()), system);
}

}  // namespace
}  // namespace sonorel
