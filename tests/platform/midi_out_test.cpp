// The MIDI output interface, its packed messages, the recording and null
// back ends, and the process-wide choice of output.

#include <gtest/gtest.h>

#include "model/process_state.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/null_midi_out.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

// A packed message holds the status in the low byte, the first data byte in the next and the
// second data byte above that. Anything invalid yields no bytes.
TEST(ShortMessage, BytesOnTheWire)
{
    using Bytes = std::vector<unsigned char>;
    struct Case {
        const char* what;
        std::uint32_t packed;
        Bytes bytes;
    };
    // Bytes with a value of 128 or more cannot be data bytes, so those messages give nothing.
    const Case cases[] = {
        {"note-on, channel 0", 0x90 + 60 * 256 + 0x77 * 65536, {0x90, 60, 0x77}},
        {"note-on velocity 0 ends a note", 0x93 + 64 * 256, {0x93, 64, 0}},
        {"program change has one data byte", 192 + 9 + 35 * 256, {0xC9, 35}},
        {"pitch bend", packShortMessage(0xE1, 0, 64), {0xE1, 0, 64}},
        {"bits above the third byte are ignored", 0xFF000000u + 0xB0 + 7 * 256 + 100 * 65536, {0xB0, 7, 100}},
        {"real-time message is one byte", 0xF8, {0xF8}},
        {"no status byte", 60 * 256, {}},
        {"key of 128 or more would read as a status byte", 0x90 + 130 * 256 + 100 * 65536, {}},
        {"velocity of 128 or more", 0x90 + 60 * 256 + 200 * 65536, {}},
        {"a program past 127", 0xC0 + 128 * 256, {}},
        {"system exclusive needs a long message", 0xF0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shortMessageBytes(c.packed), c.bytes);
    }
}

// What silence() is expected to send: controllers 123, 120 and 121 at value 0, in that order, on
// each of the 16 channels. That makes 48 messages.
std::vector<std::uint32_t> expectedSilence()
{
    std::vector<std::uint32_t> out;
    for (int ch = 0; ch < 16; ++ch)
        for (int controller : {123, 120, 121})
            out.push_back(packShortMessage(0xB0 + ch, controller, 0));
    return out;
}

TEST(RecordingMidiOut, KeepsMessagesWithClockTimeWhileOpen)
{
    // Recorded times come from the process clock, which starts here at 500 ms.
    FakeClock& clock = useFakeClock(500);
    RecordingMidiOut out;
    out.sendShort(0x90 + 60 * 256 + 100 * 65536);  // closed: dropped
    ASSERT_TRUE(out.open().ok());
    out.sendShort(0x90 + 60 * 256 + 100 * 65536);
    clock.advance(250);
    out.sendShort(0x90 + 60 * 256);
    // The second message is stamped 500 + 250 = 750.
    EXPECT_EQ(out.messages(), (std::vector<RecordedMessage>{{500, 0x90 + 60 * 256 + 100 * 65536},
                                                            {750, 0x90 + 60 * 256}}));
    out.clear();
    EXPECT_TRUE(out.messages().empty());
}

TEST(RecordingMidiOut, SilenceSendsNotesOffSoundOffAndResetOnEveryChannel)
{
    RecordingMidiOut out;
    out.open();
    out.silence();
    // Silence sends exactly the 48 messages.
    EXPECT_EQ(out.packed(), expectedSilence());
}

TEST(RecordingMidiOut, CloseSilencesFirstAndOpenTwiceIsOneOpen)
{
    RecordingMidiOut out;
    out.open();
    // A second open on an open output is not counted.
    out.open();
    EXPECT_EQ(out.openCount(), 1);
    out.close();
    EXPECT_FALSE(out.isOpen());
    // close sends the full silence before it closes.
    EXPECT_EQ(out.packed(), expectedSilence());
    out.close();
    // Closing an output that is already closed does nothing.
    EXPECT_EQ(out.closeCount(), 1);
}

TEST(NullMidiOut, OpensAndDropsEverything)
{
    NullMidiOut out;
    EXPECT_TRUE(out.open().ok());
    EXPECT_TRUE(out.isOpen());
    out.sendShort(0x90 + 60 * 256 + 100 * 65536);
    out.close();
    EXPECT_FALSE(out.isOpen());
}

TEST(CurrentMidiOut, SilentUntilChosenAndAfterEveryReset)
{
    // The process-wide output is "none" until one is chosen.
    EXPECT_EQ(midiOut().name(), "none");
    useRecordingMidiOut();
    EXPECT_EQ(midiOut().name(), "recording");
    EXPECT_TRUE(midiOut().isOpen());
    // resetProcessState goes back to "none".
    resetProcessState();
    EXPECT_EQ(midiOut().name(), "none");
}

// A back end that writes what it is asked to do into the test's log, which outlives it.
class WatchedOut final : public MidiOut {
public:
    explicit WatchedOut(std::vector<std::string>& log) : log_(log) {}
    bool isOpen() const override { return open_; }
    // Logs every message, whether or not the output is open.
    void sendShort(std::uint32_t m) override { log_.push_back("send " + std::to_string(m)); }
    std::string name() const override { return "watched"; }

protected:
    // open_ is what isOpen reports. It is set here and cleared in closeDevice.
    MidiOutStatus openDevice() override
    {
        open_ = true;
        return {};
    }
    void closeDevice() override
    {
        open_ = false;
        log_.push_back("close");
    }

private:
    // A reference, so the log must outlive the back end.
    std::vector<std::string>& log_;
    bool open_ = false;
};

TEST(CurrentMidiOut, ReplacingSilencesAndClosesTheOldOutput)
{
    std::vector<std::string> log;
    setMidiOutBackend(std::make_unique<WatchedOut>(log));
    midiOut().open();
    setMidiOutBackend(MidiOutChoice{MidiOutKind::recording, {}, {}});
    // Replacing an open output logs 48 silence messages and then a single close. The first is
    // controller 123 on channel 0.
    ASSERT_EQ(log.size(), 16u * 3 + 1);
    EXPECT_EQ(log.front(), "send " + std::to_string(packShortMessage(0xB0, 123, 0)));
    EXPECT_EQ(log.back(), "close");
    EXPECT_EQ(midiOut().name(), "recording");
    // The new recording output starts closed.
    EXPECT_FALSE(midiOut().isOpen());
}

TEST(CurrentMidiOut, MakesEachKind)
{
    struct Case {
        MidiOutKind kind;
        const char* name;
    };
    // The synth kind reports itself as "fluidsynth". Every kind is made closed.
    for (const Case& c : {Case{MidiOutKind::none, "none"}, Case{MidiOutKind::synth, "fluidsynth"},
                          Case{MidiOutKind::port, "port"}, Case{MidiOutKind::recording, "recording"}}) {
        std::unique_ptr<MidiOut> out = makeMidiOut({c.kind, {}, {}});
        EXPECT_EQ(out->name(), c.name);
        EXPECT_FALSE(out->isOpen());
    }
}

}  // namespace
}  // namespace sonorel
