// MIDI input from a real port: with an ALSA sequencer or a JACK server (one
// runs, or the test starts jackd with the dummy driver when it is
// installed), a virtual sender plays into the input and every message
// arrives in order; with neither, listing and opening fail with a reason.

#include <gtest/gtest.h>

#include <rtmidi/RtMidi.h>

#include <QProcess>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>

#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "platform/rtmidi_connect.h"
#include "platform/rtmidi_port_in.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

// True when a JACK server (JACK_DEFAULT_SERVER, else "default") listens:
// RtMidi cannot tell a missing server from one without ports, and making a
// port with no server behind it crashes.
bool jackServerRuns()
{
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    const std::string socket = "/dev/shm/jack-" + std::to_string(::getuid()) + "/" + (name ? name : "default") + "/jack_0";
    struct stat st {};
    return ::stat(socket.c_str(), &st) == 0;
}

// A JACK server with the dummy driver under a name of its own, started for
// the test when jackd is installed and no server runs; ended with the test.
class DummyJackServer {
public:
    DummyJackServer()
    {
        if (jackServerRuns())
            return;
        const std::string name = "sonorel-test-" + std::to_string(::getpid());
        // jackd keeps its metadata beside the default server's socket folder.
        ::mkdir(("/dev/shm/jack-" + std::to_string(::getuid())).c_str(), 0700);
        ::mkdir(("/dev/shm/jack-" + std::to_string(::getuid()) + "/default").c_str(), 0700);
        process_.setProgram("jackd");
        process_.setArguments({"-n", QString::fromStdString(name), "-d", "dummy", "-r", "48000", "-p", "1024"});
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start();
        if (!process_.waitForStarted(2000))
            return;
        ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        named_ = true;
        for (int i = 0; i < 300 && !jackServerRuns(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~DummyJackServer()
    {
        if (named_)
            ::unsetenv("JACK_DEFAULT_SERVER");
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(1000);
    }

private:
    QProcess process_;
    bool named_ = false;
};

// A virtual output port named `name` on the first system that can make one.
std::unique_ptr<RtMidiOut> virtualSender(const std::string& name)
{
    for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
        try {
            if (api == RtMidi::UNIX_JACK && !jackServerRuns())
                continue;
            if (api == RtMidi::LINUX_ALSA)
                RtMidiIn probe(api, "probe");  // throws without a sequencer
            auto out = std::make_unique<RtMidiOut>(api, "Sonorel test sender");
            out->openVirtualPort(name);
            return out;
        } catch (const RtMidiError&) {
        }
    }
    return nullptr;
}

TEST(RtMidiPortIn, WithoutAMidiSystemEverythingFailsWithAReason)
{
    RtMidiInBackend in;
    MidiInPortList list = in.listPorts();
    if (!list.ports.empty())
        GTEST_SKIP() << "this machine has MIDI input ports";
    // Each system that could not be reached is named, with what to do, in
    // Chinese: not the MIDI library's own English.
    std::string expected;
    for (RtMidi::Api api : rtmidi::systems())
        expected += rtmidi::systemProblemText(api) + "\n";
    EXPECT_EQ(list.message, expected);
    EXPECT_NE(list.message.find("ALSA 音序器（/dev/snd/seq）"), std::string::npos) << list.message;
    EXPECT_NE(list.message.find("请"), std::string::npos) << list.message;
    std::string error;
    EXPECT_FALSE(in.open("USB Keys", [](const unsigned char*, std::size_t) {}, error));
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_FALSE(in.isOpen());
    in.close();
}

TEST(RtMidiPortIn, AVirtualKeyboardPlaysAChordAndAMelodyIn)
{
    DummyJackServer jack;
    std::unique_ptr<RtMidiOut> sender = virtualSender("test keys");
    if (!sender)
        GTEST_SKIP() << "no ALSA sequencer and no JACK server: no real MIDI port to play into";
    RecordingMidiOut& echo = useRecordingMidiOut();
    MidiIn in(std::make_unique<RtMidiInBackend>(), currentClock());
    std::string error;
    ASSERT_TRUE(in.open("test keys", error)) << error;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<std::vector<unsigned char>> played = {
        {0x90, 60, 100}, {0x90, 64, 100}, {0x90, 67, 100}, {0x80, 60, 0}, {0x80, 64, 0}, {0x80, 67, 0},
        {0x90, 72, 90},  {0x80, 72, 0},   {0x90, 74, 90},  {0x80, 74, 0}};
    for (auto m : played)
        sender->sendMessage(&m);
    // The messages go through the sound server's own thread: on a loaded
    // machine they can take well over a second to arrive.
    for (int i = 0; i < 1000 && in.queued() < played.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::uint32_t> got;
    while (auto e = in.takeEvent())
        got.push_back(e->message);
    std::vector<std::uint32_t> want;
    for (const auto& m : played)
        want.push_back(packShortMessage(m[0], m[1], m[2]));
    EXPECT_EQ(got, want);
    EXPECT_EQ(echo.packed(), want);
    in.close();
}

}  // namespace
}  // namespace sonorel
