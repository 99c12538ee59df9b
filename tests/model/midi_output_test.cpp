// The program's MIDI output handle and its small services: open/close/reset
// with the open flag, the yes/no/cancel question, swapping extensions and
// the file-exists test.

#include <gtest/gtest.h>

#include "model/midi_output.h"
#include "model/process_state.h"
#include "platform/current_midi_out.h"
#include "platform/file_places.h"
#include "platform/message_box.h"
#include "platform/recording_midi_out.h"
#include "platform/rtmidi_port_out.h"
#include "platform/short_message.h"

namespace sonorel {
namespace {

TEST(MidiOutput, OpenSetsTheFlagWhateverTheOutcome)
{
    RecordingMidiOut& recorder = useRecordingMidiOut();
    recorder.close();
    // OpenMidiOut returns 0 on success, and MidiOutOpen reports the open flag as 1.
    EXPECT_EQ(OpenMidiOut(), 0);
    EXPECT_EQ(MidiOutOpen(), 1);
    EXPECT_TRUE(midiOut().isOpen());

    CloseMidiOut();
    EXPECT_EQ(MidiOutOpen(), 0);
    // Opening a port name that no device is expected to have makes the backend fail. OpenMidiOut
    // then returns nonzero, yet the flag is still set and the status carries a message.
    setMidiOutBackend(std::make_unique<RtMidiPortOut>("no port of this name 7f3a"));
    EXPECT_NE(OpenMidiOut(), 0);
    EXPECT_EQ(MidiOutOpen(), 1);
    EXPECT_FALSE(midiOut().status().message.empty());
    midiOut().sendShort(packShortMessage(0x90, 60, 100));  // lost, as on a busy device
    // Closing clears the flag whether or not the open succeeded.
    CloseMidiOut();
    EXPECT_EQ(MidiOutOpen(), 0);
}

TEST(MidiOutput, CloseSilencesEveryChannel)
{
    RecordingMidiOut& recorder = useRecordingMidiOut();
    midiOut().sendShort(packShortMessage(0x90, 60, 100));
    CloseMidiOut();
    std::vector<std::uint32_t> sent = recorder.packed();
    // The one note-on sent before the close is followed by three messages for each of the 16
    // channels: 1 + 48 = 49.
    ASSERT_EQ(sent.size(), 1u + 16 * 3);
    for (int ch = 0; ch < 16; ++ch) {
        SCOPED_TRACE(ch);
        // Each channel's first two messages are controllers 123 and 120, the standard MIDI
        // all-notes-off and all-sound-off; the third message is not checked here.
        EXPECT_EQ(sent[1 + ch * 3], packShortMessage(0xB0 + ch, 123));
        EXPECT_EQ(sent[2 + ch * 3], packShortMessage(0xB0 + ch, 120));
    }
    EXPECT_FALSE(recorder.isOpen());
}

TEST(MidiOutput, ResetReopensThenResendsChannelsAndPrograms)
{
    RecordingMidiOut& recorder = useRecordingMidiOut();
    std::vector<int> calls;
    // This callback runs inside ResetMidiOut and asserts that the output is already reopened. The
    // program change it sends must land after the 48 silencing messages.
    midiOutputServices().AssignChannelsAndPrograms = [&](int voice) {
        EXPECT_TRUE(midiOut().isOpen()) << "programs go to the reopened output";
        calls.push_back(voice);
        midiOut().sendShort(packShortMessage(0xC0, 40));
        return 0;
    };
    ResetMidiOut();
    EXPECT_EQ(calls, std::vector<int>{1});
    EXPECT_EQ(MidiOutOpen(), 1);
    // Two opens in all and one close: the reset closes the output and opens it again.
    EXPECT_EQ(recorder.openCount(), 2);
    EXPECT_EQ(recorder.closeCount(), 1);
    std::vector<std::uint32_t> sent = recorder.packed();
    // 48 silencing messages from the close, plus the one program change sent by the callback.
    ASSERT_EQ(sent.size(), 16u * 3 + 1);
    EXPECT_EQ(sent.back(), packShortMessage(0xC0, 40));
}

TEST(MidiOutput, ResetWithoutPlaybackServicesOnlyReopens)
{
    RecordingMidiOut& recorder = useRecordingMidiOut();
    // With no AssignChannelsAndPrograms callback set, the reset still reopens the output.
    ResetMidiOut();
    EXPECT_TRUE(recorder.isOpen());
    EXPECT_EQ(MidiOutOpen(), 1);
}

TEST(MidiOutput, AskYesNoCancelUsesTheExclamationBoxWithCancelDefault)
{
    MessageBoxAnswerer& answerer = answerMessageBoxes({BoxAnswer::yes, BoxAnswer::no});
    // Scripted answers come back as 6 for yes and 7 for no; once the script runs out, the box's
    // default answer, 2, is returned.
    EXPECT_EQ(AskYesNoCancel("文件已经修改，是否需要存盘?", "保存文件信息"), 6);
    EXPECT_EQ(AskYesNoCancel("q", "t"), 7);
    EXPECT_EQ(AskYesNoCancel("q", "t"), 2);  // no scripted answer left: the default button
    ASSERT_EQ(answerer.asked.size(), 3u);
    // Only the first question's style, text and title are checked against what was asked.
    EXPECT_EQ(answerer.asked[0].style, 563);
    EXPECT_EQ(answerer.asked[0].text, "文件已经修改，是否需要存盘?");
    EXPECT_EQ(answerer.asked[0].title, "保存文件信息");
}

TEST(MidiOutput, ReplaceExtension)
{
    struct Case {
        std::string name, extension, result;
    };
    // Only the part after the last dot of the final path component is replaced. With no dot, the
    // extension is appended, a trailing dot is replaced too, a dot in a directory name is ignored,
    // and an empty name stays empty.
    const Case cases[] = {
        {"song.mus", ".mjp", "song.mjp"},
        {"/home/u/乐谱/歌曲.mjw", ".mus", "/home/u/乐谱/歌曲.mus"},
        {"", ".mjp", ""},
        {"a", ".mjp", "a.mjp"},
        {"ab.", ".mjp", "ab.mjp"},
        {"歌曲", ".mjp", "歌曲.mjp"},
        {"/home/u/my.scores/song", ".mjp", "/home/u/my.scores/song.mjp"},
        {"song.html", ".mjp", "song.mjp"},
        {"archive.tar.mid", ".mjp", "archive.tar.mjp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceExtension(c.name, c.extension), c.result);
    }
}

TEST(MidiOutput, FileExists)
{
    std::string file = userDataFile("temp.mus");
    ASSERT_TRUE(writeFileAtomically(file, "jianpuDaz#6.0"));
    // FileExists returns 1 for an existing file and 0 for a missing file, a directory or an empty
    // path.
    EXPECT_EQ(FileExists(file), 1);
    EXPECT_EQ(FileExists(userDataFile("absent.mus")), 0);
    EXPECT_EQ(FileExists(userDataDir()), 0);
    EXPECT_EQ(FileExists(""), 0);
}

TEST(MidiOutput, ColourHolderDefaults)
{
    SeZiClass& holder = processState<SeZiClass>();
    // The colour holder's default Value and Typebz are checked as they are.
    EXPECT_EQ(holder.Value, 12632256);
    EXPECT_EQ(holder.Typebz, 0);
    holder.Value = 255;
    // AddChange keeps the Value that was just set.
    holder.AddChange();
    EXPECT_EQ(holder.Value, 255);
}

}  // namespace
}  // namespace sonorel
