/*
 * Starts the shared model and gives each keyboard test a fake clock, a recording MIDI output, a
 * scheduler on that clock and a player built on that scheduler. Teardown frees the player before
 * the scheduler it refers to.
 */
#include "keyboard_fixture.h"

#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/startup_init.h"
#include "platform/current_midi_out.h"
#include "uitext/messages.h"

namespace sonorel::test {

void startKeyboardModel()
{
    SetMessageTexts();
    InitializeProgram();
    SetVoiceKinds(1);
    ResetScoreDefaults();
}

void KeyboardFixture::SetUp()
{
    startKeyboardModel();
    clock = &useFakeClock(1000);
    out = &useRecordingMidiOut();
    scheduler = std::make_unique<Scheduler>(*clock);
    player = std::make_unique<KeyboardPlayer>(*scheduler);
}

void KeyboardFixture::TearDown()
{
    player.reset();
    scheduler.reset();
}

void KeyboardFixture::advance(std::int64_t ms)
{
    // Stepping one millisecond at a time lets each scheduled event run at its own due time, not
    // all at once after the whole span.
    for (std::int64_t i = 0; i < ms; ++i) {
        clock->advance(1);
        scheduler->runDue();
    }
}

}  // namespace sonorel::test
