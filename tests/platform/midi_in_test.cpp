// The MIDI input's decoding, echo and queue on a fake port.

#include <gtest/gtest.h>

#include <thread>

#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/midi_in.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

TEST(MidiInDecoder, ChannelMessagesRunningStatusAndSystemMessages)
{
    // One decoder serves all cases, because running status carries over between calls and the
    // cases must run in this order.
    MidiInDecoder d;
    struct Case {
        std::vector<unsigned char> bytes;
        std::uint32_t packed;
    };
    // After 0x90 sets running status, {62, 90} decodes as a note-on. 0xF8 returns 0 and leaves the
    // status alone. 0xC3 takes one data byte, so {7} alone is a program change. Sysex clears the
    // status, so {60, 1} then gives 0. A message missing a byte, a data byte of 200 and an empty
    // buffer all give 0.
    const Case cases[] = {
        {{0x90, 60, 100}, packShortMessage(0x90, 60, 100)},
        {{62, 90}, packShortMessage(0x90, 62, 90)},  // running status
        {{0xF8}, 0},                                  // timing clock: running status kept
        {{64, 0}, packShortMessage(0x90, 64, 0)},
        {{0xC3, 5}, packShortMessage(0xC3, 5)},
        {{7}, packShortMessage(0xC3, 7)},
        {{0xE0, 0, 64}, packShortMessage(0xE0, 0, 64)},
        {{0xF0, 1, 2, 0xF7}, 0},  // sysex ends the running status
        {{60, 1}, 0},
        {{0xFE}, 0},
        {{0xF9}, 0},
        {{0x80, 60}, 0},  // too short
        {{0x80, 200, 1}, 0},
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d.decode(c.bytes.data(), c.bytes.size()), c.packed);
}

TEST(MidiIn, EchoesChannelMessagesAndQueuesNotesWithArrivalTimes)
{
    // The fake clock starts at 1000 ms. Queued events take their arrival time from it.
    FakeClock clock(1000);
    RecordingMidiOut& out = useRecordingMidiOut();
    auto shared = std::make_shared<FakeMidiInBackend::Shared>();
    shared->ports = {"Keys"};
    // Counts the wake callback that MidiIn calls.
    int wakes = 0;
    MidiIn in(std::make_unique<FakeMidiInBackend>(shared), clock, [&] { ++wakes; });
    std::string error;
    ASSERT_TRUE(in.open("Keys", error)) << error;
    // Bytes arrive on another thread, as from a port, and the thread is joined before anything is
    // checked.
    std::thread port([&] {
        FakeMidiInBackend::send(*shared, {0x90, 60, 100});
        clock.advance(1);
        FakeMidiInBackend::send(*shared, {0x80, 60, 64});
        FakeMidiInBackend::send(*shared, {0xB0, 7, 100});
        FakeMidiInBackend::send(*shared, {0xF0, 0x7E, 0xF7});
        FakeMidiInBackend::send(*shared, {0xFE});
        FakeMidiInBackend::send(*shared, {0xF8});
        clock.advance(1);
        FakeMidiInBackend::send(*shared, {0x9F, 61, 0});
    });
    port.join();
    // Only channel messages are echoed to the output. Sysex, active sensing (0xFE) and timing
    // clock (0xF8) are not.
    EXPECT_EQ(out.packed(), (std::vector<std::uint32_t>{packShortMessage(0x90, 60, 100), packShortMessage(0x80, 60, 64),
                                                         packShortMessage(0xB0, 7, 100), packShortMessage(0x9F, 61, 0)}));
    // Three wakes for three queued notes. The control change is echoed but neither queued nor
    // woken for.
    EXPECT_EQ(wakes, 3);
    auto a = in.takeEvent(), b = in.takeEvent(), c = in.takeEvent();
    ASSERT_TRUE(a && b && c);
    EXPECT_FALSE(in.takeEvent());
    EXPECT_EQ(a->message, packShortMessage(0x90, 60, 100));
    EXPECT_EQ(a->timeMs, 1000);
    // The note-off arrives after one advance and the velocity-0 note-on after two, giving 1001 and
    // 1002.
    EXPECT_EQ(b->timeMs, 1001);
    EXPECT_EQ(c->timeMs, 1002);
    in.close();
    // After close the fake port refuses to send.
    EXPECT_FALSE(FakeMidiInBackend::send(*shared, {0x90, 60, 1}));
}

TEST(MidiIn, OpeningAMissingPortFailsWithAReason)
{
    FakeClock clock;
    auto shared = std::make_shared<FakeMidiInBackend::Shared>();
    MidiIn in(std::make_unique<FakeMidiInBackend>(shared), clock);
    std::string error;
    EXPECT_FALSE(in.open("Keys", error));
    EXPECT_NE(error.find("Keys"), std::string::npos);
    EXPECT_FALSE(in.isOpen());
    // With no back end, opening fails and listing still gives a reason.
    MidiIn none(nullptr, clock);
    EXPECT_FALSE(none.open("Keys", error));
    EXPECT_FALSE(none.listPorts().message.empty());
}

}  // namespace
}  // namespace sonorel
