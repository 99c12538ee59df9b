// A melodic preview through the embedded synthesizer, rendered to memory:
// it sounds, and "消除余音" silences it.

#include <gtest/gtest.h>

#include <QPushButton>
#include <cmath>
#include <memory>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/settings_dialog.h"
#include "edit/voice_instruments.h"
#include "platform/current_midi_out.h"
#include "platform/fluidsynth_out.h"

namespace sonorel {
namespace {

// Renders a melodic preview through FluidSynth into memory with audio output off. It compares the
// root-mean-square level before and after the settings dialog's silence button; rms gives 0 for no
// samples.
double rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(PreviewSoundTest, APreviewSoundsUntilTheSilenceButton)
{
    test::startDialogModel();
    FluidSynthOptions options;
    options.audioOutput = false;
    // The raw pointer is kept before the move so the test can render from the synth the MIDI-out
    // backend now owns.
    auto owned = std::make_unique<FluidSynthOut>(options);
    FluidSynthOut* synth = owned.get();
    setMidiOutBackend(std::move(owned));
    ASSERT_TRUE(midiOut().open().ok()) << midiOut().status().message;

    PreviewMelodicProgram(40);
    // Half a buffer of 22050 frames right after the preview starts must be louder than 0.005 RMS.
    const double ringing = rms(synth->renderFloat(22050));
    EXPECT_GT(ringing, 0.005);

    OpenSettingsDialog();
    LoadedSettingsDialog()->Command2->click();  // 消除余音
    synth->renderFloat(4410);                   // the release tail
    const double after = rms(synth->renderFloat(22050));
    // After the release tail is skipped, the next 22050 frames must be ten times quieter than the
    // sounding threshold.
    EXPECT_LT(after, 0.0005) << "ringing " << ringing;
}

}  // namespace
}  // namespace sonorel
