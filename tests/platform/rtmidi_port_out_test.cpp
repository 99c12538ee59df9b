// Output to an external MIDI port: on a machine with no ALSA sequencer and
// no JACK server every step fails with a reason and nothing crashes.

#include <gtest/gtest.h>

#include "platform/rtmidi_port_out.h"
#include "platform/rtmidi_connect.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

// Either outcome of the probe passes: only when it finds no output port must it also say why, so
// the test holds on machines with and without MIDI.
TEST(RtMidiPortOut, ProbeListsPortsOrSaysWhyNot)
{
    MidiPortProbe probe = probeMidiOutPorts();
    if (probe.ports.empty()) {
        EXPECT_FALSE(probe.message.empty());
    }
}

TEST(RtMidiPortOut, OpenFailsCleanlyWithAReason)
{
    struct Case {
        const char* what;
        std::string port;
    };
    // Two cases: an empty port name and a name no system would list; after either, the object must
    // stay closed and report no opened port.
    for (const Case& c : {Case{"no port chosen", ""}, Case{"no such port", "no port of this name 7f3a"}}) {
        SCOPED_TRACE(c.what);
        RtMidiPortOut out(c.port);
        MidiOutStatus status = out.open();
        EXPECT_FALSE(status.ok());
        EXPECT_FALSE(status.message.empty());
        EXPECT_FALSE(out.isOpen());
        EXPECT_TRUE(out.openedPort().empty());
        // Sending and closing after a failed open are checked only by returning; no result of
        // theirs is looked at.
        out.sendShort(packShortMessage(0x90, 60, 100));
        out.close();
    }
}

TEST(RtMidiPortOut, NoMidiSystemIsReportedAsSuch)
{
    // Runs only where the probe lists no output ports, the one case in which opening a named port
    // must fail with noDriver.
    if (!probeMidiOutPorts().ports.empty())
        GTEST_SKIP() << "this machine has MIDI output ports";
    RtMidiPortOut out("Synth input");
    MidiOutStatus status = out.open();
    EXPECT_EQ(status.code, MidiOutCode::noDriver) << status.message;
    std::string expected;
    // Each system's problem text is joined with a newline in the order rtmidi::systems() gives,
    // and that whole run must appear inside the message.
    for (RtMidi::Api api : rtmidi::systems())
        expected += rtmidi::systemProblemText(api) + "\n";
    EXPECT_NE(status.message.find(expected), std::string::npos) << status.message;
}

TEST(RtMidiPortOut, PortChosenByName)
{
    const std::vector<std::string> names = {"Midi Through:Midi Through Port-0 14:0",
                                            "FLUID Synth (812):Synth input port (812:0) 128:0",
                                            "Synth input"};
    struct Case {
        std::string wanted;
        int index;
    };
    // "Synth input" also occurs inside name 1 yet must give index 2, where it is the full name;
    // "FLUID Synth" and "Midi Through" find longer names by their start, while "Piano" and "" find
    // none (-1).
    for (const Case& c : {Case{"Synth input", 2}, Case{"FLUID Synth", 1}, Case{"Midi Through", 0},
                          Case{"Piano", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.wanted);
        EXPECT_EQ(findPortByName(names, c.wanted), c.index);
    }
}

}  // namespace
}  // namespace sonorel
