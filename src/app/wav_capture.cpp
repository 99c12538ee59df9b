/*
 * Records what an offscreen synth renders into a 16-bit stereo PCM WAV file while the program
 * runs. StartWavCapture opens a synth with audio output off, makes it the MIDI output, and gives
 * it with the opened file to a Capture held in one static slot. The Capture's thread renders the
 * frames real time has made due every 10 ms, appends them and rewrites the header sizes.
 * Destroying the Capture stops the thread and closes the file.
 */
#include "app/wav_capture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/fluidsynth_out.h"

namespace sonorel {
namespace {

void put32(std::FILE* f, std::uint32_t v)
{
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void put16(std::FILE* f, std::uint16_t v)
{
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

class Capture {
public:
    Capture(std::FILE* file, FluidSynthOut* synth) : file_(file), synth_(synth)
    {
        rate_ = static_cast<int>(synth_->sampleRate());
        writeHeader();
        thread_ = std::thread([this] { run(); });
    }
    ~Capture()
    {
        // stop_ is atomic because run reads it on the other thread; the join comes before fclose
        // so no write reaches a closed file.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        std::fclose(file_);
    }

private:
    void writeHeader()
    {
        // Rewrites the header in place, then seeks back to the end for the next samples; the RIFF
        // size is 36 plus the data bytes, the rest of the header after the RIFF size field.
        std::fseek(file_, 0, SEEK_SET);
        std::fwrite("RIFF", 1, 4, file_);
        put32(file_, 36 + dataBytes_);
        std::fwrite("WAVEfmt ", 1, 8, file_);
        put32(file_, 16);
        put16(file_, 1);  // PCM
        // Two channels of 16-bit samples, so 4 bytes per frame: at 44100 Hz the byte rate is
        // 176400.
        put16(file_, 2);
        put32(file_, static_cast<std::uint32_t>(rate_));
        put32(file_, static_cast<std::uint32_t>(rate_) * 4);
        put16(file_, 4);
        put16(file_, 16);
        std::fwrite("data", 1, 4, file_);
        put32(file_, dataBytes_);
        std::fseek(file_, 0, SEEK_END);
    }

    // Renders as much sound as real time has passed, every 10 ms.
    void run()
    {
        const std::int64_t startUs = SteadyClock().nowUs();
        std::int64_t framesDone = 0;
        std::vector<std::int16_t> pcm;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (&midiOut() != synth_)
                break;  // the output was replaced
            // Frames due since start: 25 ms at 44100 Hz gives 25000 × 44100 / 1000000 = 1102
            // frames.
            const std::int64_t due = (SteadyClock().nowUs() - startUs) * rate_ / 1000000;
            // At most one second per pass; framesDone counts only what was rendered, so a longer
            // delay is caught up over later passes.
            const int frames = static_cast<int>(std::min<std::int64_t>(due - framesDone, rate_));
            if (frames <= 0)
                continue;
            const std::vector<float> block = synth_->renderFloat(frames);
            framesDone += frames;
            pcm.resize(block.size());
            for (std::size_t i = 0; i < block.size(); ++i)
                pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
            for (std::int16_t s : pcm)
                put16(file_, static_cast<std::uint16_t>(s));
            dataBytes_ += static_cast<std::uint32_t>(pcm.size() * 2);
            writeHeader();
            std::fflush(file_);
        }
    }

    std::FILE* file_;
    FluidSynthOut* synth_;
    int rate_ = 44100;
    std::uint32_t dataBytes_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::unique_ptr<Capture>& capture()
{
    static std::unique_ptr<Capture> c;
    return c;
}

}  // namespace

bool StartWavCapture(const std::string& path)
{
    StopWavCapture();
    FluidSynthOptions o;
    o.audioOutput = false;
    auto synth = std::make_unique<FluidSynthOut>(o);
    if (!synth->open().ok())
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    FluidSynthOut* raw = synth.get();
    setMidiOutBackend(std::move(synth));
    // The Capture is made after the synth became the MIDI output, since run ends as soon as the
    // output is another object.
    capture() = std::make_unique<Capture>(f, raw);
    return true;
}

void StopWavCapture()
{
    capture().reset();
}

}  // namespace sonorel
