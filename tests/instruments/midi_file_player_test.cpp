// The jukebox's MIDI file player: the time line of small files built in
// code (formats 0 and 1, running status, tempo changes, SMPTE), playing on
// a fake clock into a recording output, stop/pause/close silencing, the
// end of a song, bad files, and the time line against an independent
// reader (python3-mido).

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "instruments/midi_file_player.h"
#include "instruments/midi_timeline.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "platform/short_message.h"
#include "smf_builder.h"
#include "support/child_run.h"
#include "support/test_env.h"

namespace sonorel::test {
namespace {

MidiBytes span(const Bytes& b)
{
    return MidiBytes(b.data(), b.size());
}

// Writes the bytes into the test home folder and gives the path. A failed open is recorded as a
// test failure, but the path is still returned. The QFile closes when it goes out of scope, so the
// bytes are on disk before the caller uses the path.
std::string writeFile(const std::string& name, const Bytes& b)
{
    const std::string path = homePath() + "/" + name;
    QFile f(QString::fromStdString(path));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<qint64>(b.size()));
    return path;
}

// Packs a note-on with the channel in the low nibble of the status byte, at velocity 100 unless
// another is given; off() always sends status 0x80 with velocity 0.
constexpr std::uint32_t on(int ch, int key, int vel = 100) { return packShortMessage(0x90 | ch, key, vel); }
constexpr std::uint32_t off(int ch, int key) { return packShortMessage(0x80 | ch, key, 0); }

// One built file, with the events the timeline must give in order (times in microseconds) and the
// song length it must report.
struct TimelineCase {
    const char* name;
    Bytes file;
    std::vector<TimedMidiEvent> events;
    std::int64_t lengthUs;
};

std::vector<TimelineCase> timelineCases()
{
    std::vector<TimelineCase> cases;
    {
        TrackBuilder t;
        // At 96 ticks a quarter and the default 500000 us a quarter, 48 ticks are 250000 us. The
        // status-less {64, 100} reuses 0x90 and {64, 0} reuses 0x80. The end 96 ticks later makes
        // 192 ticks in all, which is 1000000 us.
        t.ev(0, {0xC0, 5}).ev(0, {0x90, 60, 100}).ev(48, {64, 100}).ev(48, {0x80, 60, 0}).ev(0, {64, 0}).end(96);
        cases.push_back({"format 0 with running status, default tempo", buildSmf(0, 96, {t}),
                         {{0, packShortMessage(0xC0, 5)}, {0, on(0, 60)}, {250000, on(0, 64)}, {500000, off(0, 60)},
                          {500000, off(0, 64)}},
                         1000000});
    }
    {
        TrackBuilder conductor;
        // The conductor sets 1000000 us a quarter, then 250000 from tick 96, so tick 96 falls at
        // 1000000 us and each later tick is 250000/96 us. The bend at tick 144 is then 1125000 and
        // tick 192 is 1250000. At 1000000 the expected order keeps the notes track's events ahead
        // of the bass track's.
        conductor.tempo(0, 1000000).tempo(96, 250000).end(96);
        TrackBuilder notes;
        notes.ev(0, {0x91, 60, 90}).ev(96, {0x81, 60, 0}).ev(0, {0x91, 62, 90}).ev(96, {0x81, 62, 0}).end(0);
        TrackBuilder bass;
        bass.ev(96, {0x92, 36, 80}).ev(48, {0xE2, 0, 0x40}).end(48);
        cases.push_back({"format 1 with a tempo change", buildSmf(1, 96, {conductor, notes, bass}),
                         {{0, on(1, 60, 90)},
                          {1000000, off(1, 60)},
                          {1000000, on(1, 62, 90)},
                          {1000000, on(2, 36, 80)},
                          {1125000, packShortMessage(0xE2, 0, 0x40)},
                          {1250000, off(1, 62)}},
                         1250000});
    }
    {
        TrackBuilder t;  // 25 frames a second, 40 ticks a frame: 1000 ticks a second
        t.ev(0, {0x90, 60, 100}).ev(500, {0x80, 60, 0}).end(500);
        // As a signed byte, 0xE7 is -25 frames a second, and 0x28 is 40 ticks a frame.
        cases.push_back({"SMPTE 25 frames", buildSmf(0, 0xE728, {t}), {{0, on(0, 60)}, {500000, off(0, 60)}}, 1000000});
    }
    {
        TrackBuilder t;  // 29.97 frames a second, 100 ticks a frame: 2997 ticks are one second
        t.ev(2997, {0x90, 60, 100}).end(0);
        // As a signed byte, 0xE3 is -29, and 0x64 is 100 ticks a frame; the expected time puts the
        // note at exactly one second.
        cases.push_back({"SMPTE 29.97 frames", buildSmf(0, 0xE364, {t}), {{1000000, on(0, 60)}}, 1000000});
    }
    {
        TrackBuilder t;  // system exclusive is skipped and ends running status
        // At 1000 ticks a quarter and the default tempo, a tick is 500 us. The second note at tick
        // 20 falls at 10000 us, and its status-less release at tick 30 reuses the 0x90 given after
        // the sysex, at 15000 us.
        t.ev(0, {0x90, 60, 100}).ev(10, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}).ev(10, {0x90, 62, 100}).ev(10, {62, 0}).end(0);
        cases.push_back({"system exclusive skipped", buildSmf(0, 1000, {t}),
                         {{0, on(0, 60)}, {10000, on(0, 62)}, {15000, packShortMessage(0x90, 62, 0)}},
                         15000});
    }
    return cases;
}

TEST(MidiTimeline, GivesEachChannelMessageItsTime)
{
    for (const TimelineCase& c : timelineCases()) {
        // Adds the case name to every failure message in this pass of the loop.
        SCOPED_TRACE(c.name);
        MidiTimeline t = BuildMidiTimeline(span(c.file));
        ASSERT_TRUE(t.ok) << t.fault;
        EXPECT_EQ(t.events, c.events);
        EXPECT_EQ(t.lengthUs, c.lengthUs);
    }
}

TEST(MidiTimeline, RefusesBadFilesCleanly)
{
    // The good file is a 14-byte header followed by the track chunk, whose four length bytes sit
    // at offsets 18 to 21.
    TrackBuilder t;
    t.ev(0, {0x90, 60, 100}).end(0);
    Bytes good = buildSmf(0, 96, {t});
    Bytes truncatedHeader(good.begin(), good.begin() + 10);
    Bytes divisionZero = buildSmf(0, 0, {t});
    Bytes hugeTrack = good;
    hugeTrack[18] = hugeTrack[19] = hugeTrack[20] = hugeTrack[21] = 0xFF;  // track length 4 GiB
    // The meta length is a four-byte variable-length number, far larger than the bytes that follow
    // it.
    Bytes hugeMeta = buildSmf(0, 96, {TrackBuilder{}.ev(0, {0x90, 60, 100}).ev(0, {0xFF, 0x01, 0x8F, 0xFF, 0xFF, 0x7F, 'x'})});
    TrackBuilder longDelta;
    longDelta.ev(0, {0x90, 60, 100});
    // Four bytes with the high bit set come before the last one, one byte more than a
    // variable-length number may hold, and a note-off follows.
    longDelta.data.insert(longDelta.data.end(), {0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 0});  // a five-byte delta
    Bytes fiveByteDelta = buildSmf(0, 96, {longDelta});
    Bytes noTrack = good;
    // Keeps only the 14-byte header.
    noTrack.resize(14);

    struct Case {
        const char* name;
        Bytes bytes;
        bool ok;
        std::size_t events;
    } cases[] = {
        {"truncated header", truncatedHeader, false, 0},
        {"division 0", divisionZero, false, 0},
        {"not a MIDI file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, false, 0},
        {"no track chunk", noTrack, false, 0},
        {"track length past the end", hugeTrack, true, 1},
        {"meta length past the end", hugeMeta, true, 1},
        {"five-byte delta", fiveByteDelta, true, 1},
    };
    // A refused file must give no events and a fault text. The damaged-track cases are accepted
    // with only the one note-on read before the damage.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MidiTimeline tl = BuildMidiTimeline(span(c.bytes));
        EXPECT_EQ(tl.ok, c.ok) << tl.fault;
        EXPECT_EQ(tl.events.size(), c.events);
        if (!c.ok) {
            EXPECT_FALSE(tl.fault.empty());
        }
    }
}

// A track whose length runs past the end of the file plays what the file
// holds: the same as its intact twin, the second track too.
TEST(MidiTimeline, ATrackLengthPastTheFileEndPlaysWhatTheFileHolds)
{
    // Each track is 12 bytes, so the first track's length bytes are 0, 0, 0, 12; setting byte 20
    // to 0x10 makes the length 0x100C.
    TrackBuilder one, two;
    one.ev(0, {0x90, 60, 100}).ev(96, {0x80, 60, 0}).end();
    two.ev(0, {0x91, 64, 100}).ev(96, {0x81, 64, 0}).end();
    const Bytes intact = buildSmf(1, 96, {one, two});
    Bytes damaged = intact;
    damaged[20] = 0x10;  // the first track's length 4 KiB more than the file holds
    const MidiTimeline expected = BuildMidiTimeline(span(intact));
    ASSERT_EQ(expected.events.size(), 4u);
    const MidiTimeline t = BuildMidiTimeline(span(damaged));
    ASSERT_TRUE(t.ok) << t.fault;
    EXPECT_EQ(t.events, expected.events);
    EXPECT_EQ(t.lengthUs, expected.lengthUs);
}

// Chunks of another kind than a track, before the first track and between
// the tracks, are passed over by their length: the file plays as without them.
TEST(MidiTimeline, ChunksOfAnotherKindArePassedOver)
{
    TrackBuilder one, two;
    one.ev(0, {0x90, 60, 100}).ev(96, {0x80, 60, 0}).end();
    two.ev(0, {0x91, 64, 100}).ev(96, {0x81, 64, 0}).end();
    const Bytes plain = buildSmf(1, 96, {one, two});
    Bytes withOthers = plain;
    const Bytes other = {'X', 'F', 'I', 'H', 0, 0, 0, 2, 1, 2};
    // The insert between the tracks comes first, at an offset worked out from the plain layout.
    // Inserting at offset 14 first would shift that offset by the ten bytes of the other chunk.
    withOthers.insert(withOthers.begin() + 14 + 8 + static_cast<std::ptrdiff_t>(one.data.size()), other.begin(),
                      other.end());
    withOthers.insert(withOthers.begin() + 14, other.begin(), other.end());
    const MidiTimeline expected = BuildMidiTimeline(span(plain));
    ASSERT_EQ(expected.events.size(), 4u);
    const MidiTimeline t = BuildMidiTimeline(span(withOthers));
    ASSERT_TRUE(t.ok) << t.fault;
    EXPECT_EQ(t.events, expected.events);
    EXPECT_EQ(t.lengthUs, expected.lengthUs);
}

// The fake clock starts at 5000 ms, so the tests take message times relative to 5000. The clock
// and the output are process-wide backends, which TearDown resets.
struct PlayerFixture : ::testing::Test {
    FakeClock* clock = nullptr;
    RecordingMidiOut* out = nullptr;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<MidiFilePlayer> player;

    void SetUp() override
    {
        clock = &useFakeClock(5000);
        out = &useRecordingMidiOut();
        scheduler = std::make_unique<Scheduler>(*clock);
        player = std::make_unique<MidiFilePlayer>(*scheduler);
    }
    void TearDown() override
    {
        // The player was built on the scheduler, so it is destroyed first. The backends are then
        // cleared so the next test does not start on this test's fake clock and recording output.
        player.reset();
        scheduler.reset();
        setMidiOutBackend(nullptr);
        setClock(nullptr);
    }
    void advance(std::int64_t ms)
    {
        // Steps one millisecond at a time and runs due work at each step, so each message is sent
        // at the millisecond it falls due rather than all at once after a jump.
        for (std::int64_t i = 0; i < ms; ++i) {
            clock->advance(1);
            scheduler->runDue();
        }
    }
    // Messages other than the 48 silencing controllers, with their times from `startMs`.
    std::vector<std::pair<std::int64_t, std::uint32_t>> notes(std::int64_t startMs) const
    {
        std::vector<std::pair<std::int64_t, std::uint32_t>> r;
        // The filter drops every control change, status 0xB0 to 0xBF on any channel, and gives
        // times relative to startMs.
        for (const RecordedMessage& m : out->messages())
            if ((m.message & 0xF0) != 0xB0)
                r.push_back({m.timeMs - startMs, m.message});
        return r;
    }
    bool silencedSince(std::size_t from) const
    {
        const auto all = out->packed();
        int offs = 0;
        // The mask keeps the status nibble and the first data byte, matching control change 123
        // (all notes off) on any channel. A count of 16 means one for each channel since `from`.
        for (std::size_t i = from; i < all.size(); ++i)
            if ((all[i] & 0xFFF0) == (0xB0 | (123 << 8)))
                ++offs;
        return offs == 16;
    }
};

TEST_F(PlayerFixture, PlaysEachMessageOnTimeByTheTempoMap)
{
    const auto c = timelineCases()[1];
    const std::string path = writeFile("song.mid", c.file);
    ASSERT_EQ(player->open(path), PlayerError::none);
    EXPECT_EQ(player->state(), PlayerState::stopped);
    EXPECT_EQ(player->fileName(), path);
    ASSERT_EQ(player->play(), PlayerError::none);
    EXPECT_EQ(player->state(), PlayerState::playing);
    // Sends the tick-0 events before the clock moves; 1300 ms then runs past the song's 1250 ms
    // end.
    scheduler->runDue();
    advance(1300);
    const std::vector<std::pair<std::int64_t, std::uint32_t>> expected = {
        {0, on(1, 60, 90)}, {1000, off(1, 60)}, {1000, on(1, 62, 90)}, {1000, on(2, 36, 80)},
        {1125, packShortMessage(0xE2, 0, 0x40)}, {1250, off(1, 62)}};
    // The expected times are the timeline case's microseconds given in milliseconds, measured from
    // the 5000 ms start.
    EXPECT_EQ(notes(5000), expected);
    // The song has ended: stopped, and play starts it again from the top.
    EXPECT_EQ(player->state(), PlayerState::stopped);
    out->clear();
    ASSERT_EQ(player->play(), PlayerError::none);
    scheduler->runDue();
    advance(10);
    // After the clear, the first message sent must be the song's first note-on, which shows the
    // replay starts at tick 0.
    ASSERT_FALSE(out->packed().empty());
    EXPECT_EQ(out->packed().front(), on(1, 60, 90));
}

TEST_F(PlayerFixture, StopPauseAndCloseSilence)
{
    const std::string path = writeFile("song.mid", timelineCases()[1].file);
    ASSERT_EQ(player->open(path), PlayerError::none);
    player->play();
    // At 500 ms only the tick-0 note-on has been sent; the next events fall at 1000 ms.
    advance(500);
    std::size_t mark = out->packed().size();
    EXPECT_EQ(player->pause(), PlayerError::none);
    EXPECT_EQ(player->state(), PlayerState::paused);
    EXPECT_TRUE(silencedSince(mark));
    advance(2000);  // nothing while paused
    mark = out->packed().size();
    // After the 2000 ms pause, notes(0) still holds just that first note-on.
    EXPECT_TRUE(notes(0).size() == 1);
    // Resumed: the rest comes 500 ms later than it would have.
    const std::int64_t resumedAt = clock->nowMs();
    player->play();
    advance(800);
    auto after = notes(resumedAt);
    // after[0] is the note-on sent before the pause, at a negative time. The 800 ms after resuming
    // reach song time 1300 ms, which is past every later event.
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[1], std::make_pair(std::int64_t(500), off(1, 60)));

    mark = out->packed().size();
    EXPECT_EQ(player->stop(), PlayerError::none);
    EXPECT_EQ(player->state(), PlayerState::stopped);
    EXPECT_TRUE(silencedSince(mark));
    const std::size_t afterStop = notes(0).size();
    advance(1000);
    // Nothing more is sent in the second after the stop.
    EXPECT_EQ(notes(0).size(), afterStop);

    player->play();
    advance(100);
    mark = out->packed().size();
    // When closed while playing, the player must send all-notes-off on each of the 16 channels and
    // refuse a later play.
    player->close();
    EXPECT_TRUE(silencedSince(mark));
    EXPECT_EQ(player->state(), PlayerState::notOpen);
    EXPECT_EQ(player->play(), PlayerError::notOpen);
}

TEST_F(PlayerFixture, AFailedOpenLeavesNothingOpen)
{
    const std::string good = writeFile("good.mid", timelineCases()[0].file);
    Bytes notMidi = {'n', 'o', 't', ' ', 'm', 'i', 'd', 'i'};
    struct Case {
        const char* name;
        std::string path;
        int error;
    } cases[] = {
        {"missing file", homePath() + "/missing.mid", PlayerError::invalidFile},
        {"a folder", homePath(), PlayerError::invalidFile},
        {"not a MIDI file", writeFile("text.mid", notMidi), PlayerError::notMidi},
        {"a path with blanks", writeFile("my song.mid", timelineCases()[0].file), PlayerError::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good file is opened before each case, so a failed open must also drop the file that
        // was open. errorCode must hold the same code that open returned.
        ASSERT_EQ(player->open(good), PlayerError::none);
        EXPECT_EQ(player->open(c.path), c.error);
        EXPECT_EQ(player->errorCode(), c.error);
        EXPECT_EQ(player->isOpen(), c.error == PlayerError::none);
    }
    // No output: the play fails and says so.
    ASSERT_EQ(player->open(good), PlayerError::none);
    // Closing the process-wide output leaves the opened file nothing to play into.
    midiOut().close();
    EXPECT_EQ(player->play(), PlayerError::noOutput);
}

// A gigabyte named .mid (in a jukebox folder, or played on in 循环 mode) is
// refused by its size, before anything is read.
TEST_F(PlayerFixture, AFileOverTheCapIsRefusedUnread)
{
    const std::string path = writeFile("huge.mid", timelineCases()[0].file);
    // 1 << 30 bytes is 1 GiB, and the child runs within 64 MiB and 20 seconds, so a read of the
    // whole file could not fit.
    std::filesystem::resize_file(path, 1ull << 30);  // takes no room on disk
    const ChildEnd end = runInChildWithinMemory([&] { return player->open(path) == PlayerError::notMidi; },
                                                64u << 20, std::chrono::seconds(20));
    EXPECT_EQ(end, ChildEnd::passed);
}

// A song of more events than memory is left for is refused, never a crash.
TEST_F(PlayerFixture, ASongNoMemoryIsLeftForIsRefused)
{
    if (builtWithAddressSanitizer())
        GTEST_SKIP() << "a failed allocation ends a program built with AddressSanitizer";
    // At three bytes an event, a file of MidiTimelineSizeCap bytes holds the most events the cap
    // allows, more than the child's 48 MiB leaves room for. Open must then fail with notMidi and
    // leave no file open.
    const std::string path = writeFile("many.mid", manyNotesSmf(MidiTimelineSizeCap));
    const ChildEnd end = runInChildWithinMemory(
        [&] { return player->open(path) == PlayerError::notMidi && !player->isOpen(); }, 48u << 20,
        std::chrono::seconds(60));
    EXPECT_EQ(end, ChildEnd::passed);
}

std::string systemPython()
{
    // The system python is tried before the one on PATH. An interpreter that cannot import mido
    // within 5 s is passed over, and an empty result makes the test skip.
    for (const char* p : {"/usr/bin/python3", "python3"}) {
        QProcess probe;
        probe.start(p, {"-c", "import mido"});
        if (probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return p;
    }
    return {};
}

TEST(MidiTimeline, AgreesWithAnIndependentReader)
{
    const std::string python = systemPython();
    if (python.empty())
        GTEST_SKIP() << "python3-mido is not installed";
    // Iterating a mido MidiFile gives each message's time in seconds since the previous one, with
    // tempo applied. The script prints the running time in microseconds and packs the status and
    // two data bytes low byte first, the same layout as the events they are compared with.
    const char* script = R"(
import sys, mido
f = mido.MidiFile(sys.argv[1])
t = 0.0
for m in f:
    t += m.time
    if not m.is_meta and m.type != 'sysex':
        b = m.bytes()
        v = b[0] | ((b[1] if len(b) > 1 else 0) << 8) | ((b[2] if len(b) > 2 else 0) << 16)
        print(round(t * 1e6), v)
)";
    int n = 0;
    for (const TimelineCase& c : timelineCases()) {
        // Byte 12 is the high byte of the division; its top bit marks SMPTE time.
        if (c.file[12] & 0x80)
            continue;  // SMPTE time is not read by that reader
        SCOPED_TRACE(c.name);
        // Numbering the file names keeps each case's file separate.
        const std::string path = writeFile("mido" + std::to_string(n++) + ".mid", c.file);
        QProcess p;
        p.start(QString::fromStdString(python), {"-c", script, QString::fromStdString(path)});
        ASSERT_TRUE(p.waitForFinished(10000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        std::istringstream lines(p.readAllStandardOutput().toStdString());
        std::vector<TimedMidiEvent> theirs;
        std::int64_t us;
        std::uint32_t message;
        while (lines >> us >> message)
            theirs.push_back({us, message});
        MidiTimeline ours = BuildMidiTimeline(span(c.file));
        ASSERT_EQ(ours.events.size(), theirs.size());
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            EXPECT_EQ(ours.events[i].message, theirs[i].message) << i;
            // The reader's float seconds are rounded, so the two times may differ by up to a
            // microsecond.
            EXPECT_NEAR(double(ours.events[i].atUs), double(theirs[i].atUs), 1.0) << i;
        }
    }
}

}  // namespace
}  // namespace sonorel::test
