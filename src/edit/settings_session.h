#pragma once
// One opening of the settings dialog, apart from its widgets: the ranges of
// its sliders, how live values outside them are brought in range, and what
// closing the dialog does to the sections and the MIDI output.

namespace sonorel {

struct SliderRange {
    int low = 0, high = 0;
};

namespace SettingsRange {
inline constexpr SliderRange tempo{20, 600};
inline constexpr SliderRange octaveShift{-3, 3};
inline constexpr SliderRange beatsPerBar{1, 16};
inline constexpr SliderRange beatUnit{1, 16};
inline constexpr SliderRange beatVelocity{0, 120};
inline constexpr SliderRange volume{0, 120};
inline constexpr SliderRange drumRow{12, 34};
}  // namespace SettingsRange

// The settings field at `index` as its slider shows it: the nearest whole
// number in range. That value is written back, so what is shown is in force.
int BringIntoRange(int index, SliderRange range);

struct SettingsSession {
    int chooser = 0;        // the bar the chooser shows
    int sectionStored = 0;  // 1 once this opening stored a record
};

struct SettingsCloseOutcome {
    bool keepLoaded = false;      // hide the dialog rather than delete it
    bool showMainWindow = false;  // bring the main window and its timer back
};

// The close of the dialog: at bar 0 with nothing stored in this opening,
// stores record 0 from the live values. Unless the program is closing, the
// output is closed and reopened (silencing every preview); the programs are
// sent after that, so they stay in force.
SettingsCloseOutcome CloseSettingsSession(SettingsSession& session);

}  // namespace sonorel
