// A named pipe where a file is read (typed into a file dialog, listed in a
// jukebox folder, named in a score) is refused at once: opening one for
// reading waits until some other process writes to it, and the program
// would wait with it. Each reader runs in a child that is killed if it hangs.

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "app_fixture.h"
#include "instruments/midi_file_player.h"
#include "instruments/piano_file.h"
#include "midiin/midi_import.h"
#include "model/background_picture.h"
#include "model/old_staff_file.h"
#include "model/score_file.h"
#include "platform/scheduler.h"
#include "support/child_run.h"
#include "support/test_env.h"

namespace sonorel {
namespace {

TEST(NamedPipes, EveryReaderOfAChosenFileRefusesAPipeAtOnce)
{
    test::startModel();
    const std::string pipe = test::homePath() + "/song.mid";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::function<bool()> refuses;
    };
    const Case cases[] = {
        {"调入MIDI", [&] { return !ImportMidiFile(pipe).ok; }},
        {"a score", [&] { return !LoadScoreFile(pipe); }},
        {"an old staff file", [&] { return IsOldStaffFile(pipe) == 0 && !ReadOldStaffFile(pipe); }},
        {"the jukebox",
         [&] {
             Scheduler scheduler;
             MidiFilePlayer player(scheduler);
             return player.open(pipe) == PlayerError::invalidFile;
         }},
        {"a piano file", [&] { return !loadpiano(pipe, nullptr); }},
        {"a background picture",
         [&] { return !IsUsableBackgroundPicture(pipe) && ReadBackgroundPicture(pipe).isNull(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::runInChild(c.refuses, std::chrono::seconds(10)), test::ChildEnd::passed);
    }
}

}  // namespace
}  // namespace sonorel
