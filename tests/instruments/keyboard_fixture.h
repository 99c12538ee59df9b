#pragma once
// Shared set-up of the keyboard tests: a started model, a fake clock, a
// recording MIDI output and a keyboard whose scheduler runs by hand.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "instruments/keyboard_player.h"
#include "platform/clock.h"
#include "platform/recording_midi_out.h"
#include "platform/scheduler.h"
#include "platform/short_message.h"

namespace sonorel::test {

// Message texts, the start-up initialisation and an empty numbered score.
void startKeyboardModel();

struct KeyboardFixture : ::testing::Test {
    FakeClock* clock = nullptr;
    RecordingMidiOut* out = nullptr;
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<KeyboardPlayer> player;

    void SetUp() override;
    void TearDown() override;
    // Moves the clock on and runs what fell due, a millisecond at a time
    // where events are due.
    void advance(std::int64_t ms);
    // The messages sent since the last clear, packed.
    std::vector<std::uint32_t> sent() const { return out->packed(); }
};

constexpr std::uint32_t noteOn(int note, int velocity) { return packShortMessage(0x91, note, velocity); }
constexpr std::uint32_t noteOff(int note, int velocity) { return packShortMessage(0x81, note, velocity); }
constexpr std::uint32_t drum(int note, int velocity) { return packShortMessage(0x99, note, velocity); }

}  // namespace sonorel::test
