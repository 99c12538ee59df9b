// The keyboard through the real synth, rendered into memory: a key and the
// accompaniment drum are heard, 清除余音 brings silence. The rendering is
// also written as a WAV file to listen to (test-output/keyboard_take.wav).

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "keyboard_fixture.h"

#include "platform/current_midi_out.h"
#include "platform/file_places.h"
#include "platform/fluidsynth_out.h"
#include "support/test_env.h"

namespace sonorel::test {
namespace {

// Root mean square of the samples. An empty buffer gives 0, so there is no division by zero.
double rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// Writes a 16-bit PCM stereo WAV: format 1, 2 channels, 4 bytes per frame, so the byte rate is
// rate * 4. Each float becomes 2 bytes, hence bytes = samples * 2, and the RIFF size is 36 header
// bytes plus the data. If the file cannot be opened, nothing is written and the test goes on.
void writeWav(const std::string& path, const std::vector<float>& stereo, int rate)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly))
        return;
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t bytes = static_cast<std::uint32_t>(stereo.size() * 2);
    f.write("RIFF");
    u32(36 + bytes);
    f.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    f.write("data");
    u32(bytes);
    for (float s : stereo)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767)));
}

struct KeyboardSound : KeyboardFixture {
    FluidSynthOut* synth = nullptr;
    std::vector<float> take;

    // Swaps the fixture's recording output for the synth, with audio output off so samples are
    // only rendered. The test is skipped when the synth cannot open or has no soundfont.
    void SetUp() override
    {
        KeyboardFixture::SetUp();
        FluidSynthOptions o;
        o.audioOutput = false;
        auto s = std::make_unique<FluidSynthOut>(o);
        synth = s.get();
        setMidiOutBackend(std::move(s));
        if (!midiOut().open().ok() || synth->soundfont().empty())
            GTEST_SKIP() << "no General MIDI sound library";
    }
    // Renders `ms` of sound, running the keyboard's clock alongside.
    std::vector<float> render(int ms)
    {
        std::vector<float> all;
        // Works in 10 ms steps: each step moves the keyboard's clock 10 ms and renders sampleRate
        // / 100 frames, keeping sound and schedule in step. A remainder under 10 ms is dropped.
        for (int step = 0; step < ms / 10; ++step) {
            advance(10);
            auto part = synth->renderFloat(static_cast<int>(synth->sampleRate() / 100));
            all.insert(all.end(), part.begin(), part.end());
        }
        // Every rendering is also appended to `take`, which is written out as the WAV at the end.
        take.insert(take.end(), all.begin(), all.end());
        return all;
    }
};

TEST_F(KeyboardSound, KeysAndTheDrumAreHeardAndClearingSilences)
{
    player->toggleAccompaniment();  // the drum first silent
    player->load();
    EXPECT_LT(rms(render(300)), 1e-4) << "nothing plays yet";
    player->mousePress(10);
    const double key = rms(render(400));
    EXPECT_GT(key, 0.005) << "the key is heard";
    player->clearSound();
    // The release tail is rendered but not measured.
    render(200);  // the release tail
    const double cleared = rms(render(300));
    EXPECT_LT(cleared, key / 50) << "清除余音 silences (what is left is the reverb's tail)";
    player->toggleAccompaniment();  // the drum on: one beat within 900 ms
    const double drum = rms(render(900));
    EXPECT_GT(drum, 0.002) << "the drum is heard";
    writeWav(outputPath("keyboard_take.wav"), take, static_cast<int>(synth->sampleRate()));
    RecordProperty("key_rms", std::to_string(key));
    RecordProperty("cleared_rms", std::to_string(cleared));
    RecordProperty("drum_rms", std::to_string(drum));
    std::printf("key rms %.4f, after clearing %.6f, drum rms %.4f\n", key, cleared, drum);
}

}  // namespace
}  // namespace sonorel::test
