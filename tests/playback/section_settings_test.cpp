// Section records put in force: by the redraw's hook on the live settings,
// and by the compile pass on its own copy, voice by voice.

#include "playback/section_settings.h"

#include <gtest/gtest.h>

#include "compile_test_support.h"
#include "model/midi_output.h"
#include "playback/compile_services.h"
#include "platform/current_midi_out.h"
#include "platform/recording_midi_out.h"
#include "render/redraw_services.h"

namespace sonorel {
namespace {

using test::CompileTest;

// Each test here starts from the compile fixture's score and live settings; `section` fills one
// section record that bar marks can then name by its number.
class Sections : public CompileTest {
protected:
    // Record 5: tempo 80, 3/4, one octave up, voice programs 10 + i, volume 100.
    SectionRecord& section(int number = 5)
    {
        // Record 5 is set up field by field and returned by reference so a test may change it
        // further; voice slot i gets program 10 + i, so voice 1 reads 11 and voice 2 reads 12
        // below.
        SectionRecord& r = tables().sections[number];
        r.inUse() = 1;
        r.beatsPerBar() = 3;
        r.beatUnit() = 4;
        r.tempo() = 80;
        r.octaveShift() = 1;
        for (int i = 0; i < SectionRecord::voiceSlots; ++i) {
            r.voiceProgram(i) = 10 + i;
            r.voiceVolume(i) = 100;
            r.beatVelocity(i) = 120;
        }
        return r;
    }
};

TEST_F(Sections, TheRedrawHookPutsARecordInForceOnTheLiveSettings)
{
    LinkCompileServices();
    section();
    bar(7, 1, Sym::BarLine, 5);
    setVoices(4);
    const auto& apply = redrawServices().applySettingsMark;
    ASSERT_TRUE(apply);
    // With kind 3 the hook puts the record in force only for voices up to the mark's own voice 1,
    // so voice 2 keeps program 0 until the kind 1 call two checks later reaches it.
    EXPECT_EQ(apply(7, Row::Structure, 1, 3), 1);
    SettingsArray& s = settings();
    EXPECT_EQ(s[S::tempo], 80);
    EXPECT_EQ(s[S::beatsPerBar], 3);
    EXPECT_EQ(s[S::octaveShift], 1);  // field 5, not a program slot
    EXPECT_EQ(s.voiceProgram(1), 11);
    EXPECT_EQ(s.voiceProgram(2), 0);  // kind 3: voices up to the line's own
    EXPECT_EQ(apply(7, Row::Structure, 1, 1), 1);
    EXPECT_EQ(s.voiceProgram(2), 12);
    EXPECT_EQ(s[S::octaveShift], 1);
}

TEST_F(Sections, AMarkNamingNoRecordChangesNothing)
{
    section();
    // Record 6 was never filled, and 9999 and -3 lie outside the table; each call returns 0 and
    // the tempo stays at the default 100.
    for (float number : {6.0f, 9999.0f, -3.0f}) {
        bar(7, 0, Sym::BarLine, number);
        EXPECT_EQ(ApplySettingsMark(7, Row::Structure, 0, 1), 0) << number;
        EXPECT_EQ(settings()[S::tempo], 100);
    }
}

TEST_F(Sections, KindZeroSendsTheProgramsTheOthersDoNot)
{
    RecordingMidiOut& out = useRecordingMidiOut();
    section();
    bar(7, 0, Sym::BarLine, 5);
    // Kind 1 records no MIDI messages; kind 0 then records 16, and assigning channels and programs
    // through the linked services records the same number again.
    ApplySettingsMark(7, Row::Structure, 0, 1);
    EXPECT_TRUE(out.packed().empty());
    ApplySettingsMark(7, Row::Structure, 0, 0);
    EXPECT_EQ(out.packed().size(), 16u);
    LinkCompileServices();
    out.clear();
    EXPECT_EQ(midiOutputServices().AssignChannelsAndPrograms(0), 0);
    EXPECT_EQ(out.packed().size(), 16u);
}

TEST_F(Sections, ASectionChangesTheVoiceThatMeetsItAndTheNextVoiceStartsAfresh)
{
    setVoices(2);
    section();
    num(3, 1, 12, 0);
    bar(4, 0, Sym::BarLine, 5);
    num(5, 1, 12, 0);
    num(3, 1, 12, 1);
    num(5, 1, 12, 1);
    const SettingsArray before = settings();
    // In both compile kinds, voice 0 meets the mark at column 4 and the record's octave shift
    // lifts key 60 to 72; voice 1 has no mark and stays at 60. For playback the new tempo 80 makes
    // a note 60000 / 80 = 750 ms against 600 ms at tempo 100.
    for (CompileKind kind : {CompileKind::Playback, CompileKind::MidiFile}) {
        const CompiledScore s = compile(kind);
        EXPECT_EQ(noteAt(s, 3, Row::Main, 0).key, 60);
        EXPECT_EQ(noteAt(s, 5, Row::Main, 0).key, 72);
        EXPECT_EQ(noteAt(s, 3, Row::Main, 1).key, 60);
        EXPECT_EQ(noteAt(s, 5, Row::Main, 1).key, 60);
        ASSERT_EQ(s.sections.size(), 1u);
        EXPECT_EQ(s.sections[0].tempo, 80);
        EXPECT_EQ(markAt(s, 4).section, 5);
        if (kind == CompileKind::Playback) {
            EXPECT_DOUBLE_EQ(noteAt(s, 5, Row::Main, 0).noteMs, 750);
            EXPECT_DOUBLE_EQ(noteAt(s, 5, Row::Main, 1).noteMs, 600);
        }
    }
    // The compile pass works on its own copy, so every live setting is still what it was before
    // the two compiles.
    for (int i = 0; i < SettingsArray::size; ++i)
        ASSERT_EQ(settings()[i], before[i]) << "settings index " << i;
}

}  // namespace
}  // namespace sonorel
