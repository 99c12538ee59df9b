#pragma once
// The embedded synthesizer: a FluidSynth synth with a General MIDI sound
// library, playing through the first audio driver that can be created
// (PulseAudio, then ALSA, then JACK). With no sound device it stays open and
// silent and says so in its status; the synth then still renders into memory
// (renderFloat), which is also how tests listen to it.

#include <memory>
#include <string>
#include <vector>

#include "platform/midi_out.h"

namespace sonorel {

struct FluidSynthOptions {
    std::string soundfont;    // preferred sound library; empty = the system's General MIDI one
    bool audioOutput = true;  // play through an audio driver when one can be created
    double sampleRate = 44100;
};

// The sound libraries to try, in order: the preferred one when given, then
// the General MIDI libraries a Debian system installs.
std::vector<std::string> soundfontCandidates(const std::string& preferred);

class FluidSynthOut final : public MidiOut {
public:
    explicit FluidSynthOut(FluidSynthOptions options = {});
    ~FluidSynthOut() override;

    bool isOpen() const override;
    void sendShort(std::uint32_t message) override;
    std::string name() const override { return "fluidsynth"; }

    // True while an audio driver plays the synth.
    bool audible() const;
    // The audio driver in use ("pulseaudio", "alsa", "jack"), empty when silent.
    std::string audioDriver() const;
    // The sound library loaded, empty before the first successful open.
    std::string soundfont() const;
    double sampleRate() const;

    // Renders `frames` frames of stereo audio, interleaved left/right, into
    // memory. Empty while closed, or while an audio driver plays the synth.
    std::vector<float> renderFloat(int frames);

protected:
    MidiOutStatus openDevice() override;
    void closeDevice() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace sonorel
