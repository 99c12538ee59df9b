/*
 * Drives an embedded FluidSynth synthesizer as a MIDI output. openDevice creates the settings
 * once, loads a synth with the first usable library from soundfontCandidates, then may attach an
 * audio driver, trying pulseaudio, alsa and jack in turn. closeDevice drops only the driver, so a
 * later open resets and reuses the loaded synth. sendShort turns packed short messages into synth
 * calls, and renderFloat pulls interleaved stereo samples while no driver is playing. Impl's mutex
 * guards this state, and a LogCapture that lives through openDevice turns FluidSynth log lines
 * into the status text.
 */
#include "platform/fluidsynth_out.h"

#include <fluidsynth.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/file_places.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

constexpr const char* soundfontFolder = "/usr/share/sounds/sf2/";
// Tried in this order; the first driver that is compiled in and can be created wins.
constexpr const char* audioDrivers[] = {"pulseaudio", "alsa", "jack"};

// FluidSynth reports failures through its log. While one is alive, errors
// and warnings are collected here instead of going to the standard error
// stream, so they can end up in the output's status message.
class LogCapture {
public:
    // Registers one handler for three log levels, with this object as the user data, so collect
    // can reach the buffer.
    LogCapture()
    {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN})
            fluid_set_log_function(level, &LogCapture::collect, this);
    }
    // Puts FluidSynth's default handler back, so the callbacks never use this object after it is
    // destroyed.
    ~LogCapture()
    {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN})
            fluid_set_log_function(level, fluid_default_log_function, nullptr);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns everything collected so far and empties the buffer, so each problem line holds only
    // the errors logged since the last take.
    std::string take()
    {
        std::lock_guard lock(mutex_);
        return std::exchange(text_, {});
    }

private:
    // Joins messages with "; ", so two errors become "first; second". The lock is needed because
    // FluidSynth can log from its own threads.
    static void collect(int, const char* message, void* data)
    {
        auto* self = static_cast<LogCapture*>(data);
        std::lock_guard lock(self->mutex_);
        if (!self->text_.empty())
            self->text_ += "; ";
        self->text_ += message ? message : "";
    }
    std::mutex mutex_;
    std::string text_;
};

// Walks the build's list of audio.driver options and compares each one by string, because creating
// a driver that was not compiled in would only fail with a log message.
bool driverCompiledIn(fluid_settings_t* settings, const char* driver)
{
    struct Search {
        const char* name;
        bool found = false;
    } search{driver};
    fluid_settings_foreach_option(settings, "audio.driver", &search,
                                  [](void* data, const char*, const char* option) {
                                      auto* s = static_cast<Search*>(data);
                                      if (std::string(option) == s->name)
                                          s->found = true;
                                  });
    return search.found;
}

}  // namespace

// The preferred path comes first only when it is non-empty, so an empty option leaves just the
// three files in the system folder.
std::vector<std::string> soundfontCandidates(const std::string& preferred)
{
    std::vector<std::string> out;
    if (!preferred.empty())
        out.push_back(preferred);
    for (const char* name : {"FluidR3_GM.sf2", "TimGM6mb.sf2", "default-GM.sf2"})
        out.push_back(std::string(soundfontFolder) + name);
    return out;
}

struct FluidSynthOut::Impl {
    FluidSynthOptions options;
    // Guards the pointers below; the synth itself is thread-safe.
    mutable std::mutex mutex;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    std::string soundfont, driverName;
    // Set by openDevice and cleared by closeDevice. It is separate from synth because a closed
    // device keeps its synth.
    bool open = false;

    // The driver is deleted before the synth because the driver is still pulling audio from it.
    void deleteSynth()
    {
        if (driver)
            delete_fluid_audio_driver(driver);
        if (synth)
            delete_fluid_synth(synth);
        driver = nullptr;
        synth = nullptr;
        soundfont.clear();
        driverName.clear();
    }

    // Loads the first usable sound library into a fresh synth. Returns the
    // libraries that were tried and failed, for the status message.
    bool loadSynth(std::string& problems, LogCapture& log)
    {
        // Any failure here is reported only through the log, so the captured text becomes the
        // whole problem message.
        synth = new_fluid_synth(settings);
        if (!synth) {
            problems = log.take();
            return false;
        }
        for (const std::string& path : soundfontCandidates(options.soundfont)) {
            if (!isReadableRegularFile(path)) {
                // A missing system file is skipped without comment. Only a missing preferred file
                // is reported.
                if (path == options.soundfont)
                    problems += "音色库文件不存在或不可读：" + path + "\n";
                continue;
            }
            // The final 1 asks FluidSynth to reset presets, so channels pick up the new library's
            // instruments.
            if (fluid_synth_sfload(synth, path.c_str(), 1) != FLUID_FAILED) {
                soundfont = path;
                return true;
            }
            problems += "音色库无法载入：" + path + " (" + log.take() + ")\n";
        }
        // No library loaded, so the empty synth is discarded and the next open starts over with
        // new_fluid_synth.
        delete_fluid_synth(synth);
        synth = nullptr;
        return false;
    }

    void startAudio(std::string& problems, LogCapture& log)
    {
        // A JACK client must never try to start a server of its own: with no
        // sound hardware that stalls.
        setenv("JACK_NO_START_SERVER", "1", 1);
        for (const char* name : audioDrivers) {
            if (!driverCompiledIn(settings, name))
                continue;
            // audio.driver is a global setting, so each attempt overwrites it before creating the
            // driver.
            fluid_settings_setstr(settings, "audio.driver", name);
            driver = new_fluid_audio_driver(settings, synth);
            if (driver) {
                driverName = name;
                return;
            }
            // A failed driver adds one line such as "alsa: <log text>" and the loop moves on to
            // the next one.
            problems += std::string(name) + ": " + log.take() + "\n";
        }
    }
};

FluidSynthOut::FluidSynthOut(FluidSynthOptions options) : d_(std::make_unique<Impl>())
{
    d_->options = std::move(options);
}

// The synth and driver go before the settings they were created from.
FluidSynthOut::~FluidSynthOut()
{
    std::lock_guard lock(d_->mutex);
    d_->deleteSynth();
    if (d_->settings)
        delete_fluid_settings(d_->settings);
}

// Failure to create the settings gives failed, and no usable library gives noDevice. Every other
// path opens the device, and problems with the library or audio go into the message of an
// otherwise successful status.
MidiOutStatus FluidSynthOut::openDevice()
{
    std::lock_guard lock(d_->mutex);
    LogCapture log;
    if (!d_->settings) {
        d_->settings = new_fluid_settings();
        if (!d_->settings)
            return {MidiOutCode::failed, "无法启动软件合成器：" + log.take()};
        // These values are applied only when the settings are first created, so later opens reuse
        // them unchanged.
        fluid_settings_setnum(d_->settings, "synth.sample-rate", d_->options.sampleRate);
        fluid_settings_setint(d_->settings, "audio.jack.autoconnect", 1);
        fluid_settings_setstr(d_->settings, "audio.jack.id", "Sonorel");
    }

    MidiOutStatus status;
    std::string problems;
    if (d_->synth) {
        // Reopening keeps the loaded library and starts from a clean synth.
        fluid_synth_system_reset(d_->synth);
    } else if (!d_->loadSynth(problems, log)) {
        return {MidiOutCode::noDevice, "找不到可用的 General MIDI 音色库（.sf2 文件）。\n" + problems};
    } else if (!problems.empty()) {
        // Fallback case: the preferred library failed but a system one loaded, so the message
        // names the failures and then the library in use.
        status.message = problems + "改用音色库：" + d_->soundfont + "\n";
    }

    if (d_->options.audioOutput) {
        std::string audioProblems;
        d_->startAudio(audioProblems, log);
        // Without a driver the device still opens. It stays silent and can be played only through
        // renderFloat.
        if (!d_->driver)
            status.message += "没有可用的音频输出设备，软件合成器无声运行。\n" + audioProblems;
    }
    d_->open = true;
    return status;
}

// Leaves the synth and its library loaded, so reopening only resets it and starts audio again.
void FluidSynthOut::closeDevice()
{
    std::lock_guard lock(d_->mutex);
    if (d_->driver)
        delete_fluid_audio_driver(d_->driver);
    d_->driver = nullptr;
    d_->driverName.clear();
    d_->open = false;
}

bool FluidSynthOut::isOpen() const
{
    std::lock_guard lock(d_->mutex);
    return d_->open;
}

void FluidSynthOut::sendShort(std::uint32_t message)
{
    ShortMessage m = decodeShortMessage(message);
    std::lock_guard lock(d_->mutex);
    // A length of 0 from decodeShortMessage marks input it could not use, so it is dropped like
    // input to a closed device.
    if (!d_->open || !d_->synth || m.length == 0)
        return;
    fluid_synth_t* s = d_->synth;
    int ch = m.channel();
    switch (m.kind()) {
    case 0x80:
        fluid_synth_noteoff(s, ch, m.data1);
        break;
    case 0x90:
        // A note-on with velocity 0 is the usual shorthand for note-off under running status.
        if (m.data2 == 0)
            fluid_synth_noteoff(s, ch, m.data1);
        else
            fluid_synth_noteon(s, ch, m.data1, m.data2);
        break;
    case 0xA0:
        fluid_synth_key_pressure(s, ch, m.data1, m.data2);
        break;
    case 0xB0:
        fluid_synth_cc(s, ch, m.data1, m.data2);
        break;
    case 0xC0:
        fluid_synth_program_change(s, ch, m.data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(s, ch, m.data1);
        break;
    case 0xE0:
        // Joins the two 7-bit data bytes into a 14-bit value, least significant byte first. For
        // example, data1 0x00 and data2 0x40 give 8192, the centre position.
        fluid_synth_pitch_bend(s, ch, m.data1 + 128 * m.data2);
        break;
    default:
        if (m.status == 0xFF)  // system reset
            fluid_synth_system_reset(s);
        break;
    }
}

bool FluidSynthOut::audible() const
{
    std::lock_guard lock(d_->mutex);
    return d_->driver != nullptr;
}

std::string FluidSynthOut::audioDriver() const
{
    std::lock_guard lock(d_->mutex);
    return d_->driverName;
}

std::string FluidSynthOut::soundfont() const
{
    std::lock_guard lock(d_->mutex);
    return d_->soundfont;
}

// Read without the lock because options are set only in the constructor.
double FluidSynthOut::sampleRate() const
{
    return d_->options.sampleRate;
}

std::vector<float> FluidSynthOut::renderFloat(int frames)
{
    std::lock_guard lock(d_->mutex);
    // While a driver is attached it pulls samples itself, so rendering here as well would advance
    // the synth twice.
    if (!d_->open || !d_->synth || d_->driver || frames <= 0)
        return {};
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    // Both channel buffers are the same array with offsets 0 and 1 and a stride of 2, which
    // interleaves the samples as L R L R.
    if (fluid_synth_write_float(d_->synth, frames, out.data(), 0, 2, out.data(), 1, 2) != FLUID_OK)
        return {};
    return out;
}

}  // namespace sonorel
