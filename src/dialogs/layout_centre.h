#pragma once
// The layout centre's handling without its window: twelve display switches,
// eleven sliders with the values derived from them (line spacing, the
// running page shifts, line width and shift), the paper class and name, the
// text fonts, the two small-paper layouts, and the three operations the
// score reset and the score reader call: load (refill from the settings),
// restore (from the copy the reader kept) and clear (zero the old offsets).
//
// The object holds what the window's controls show; the window binds to it.
// A control set to the value it already shows does nothing, as a user
// change would not; a value beyond a slider's range (from a score file) is
// limited to the range, and the limited value is put in force.

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace sonorel {

class LayoutCentre {
public:
    enum Slider {
        VScroll4,  // line spacing adjustment
        VScroll1,  // whole page, vertical
        HScroll2,  // whole page, horizontal
        VScroll2,  // title, vertical
        HScroll3,  // title, horizontal
        VScroll3,  // lyrics, vertical
        HScroll4,  // lyrics, horizontal
        VScroll6,  // lyric gap
        HScroll5,  // note spacing
        HScroll6,  // dash spacing
        HScroll7,  // first-line indent
        sliderCount
    };
    struct SliderSpec {
        const char* name;
        const char* valueLabel;
        int minimum, maximum, smallStep, largeStep;
        int field;  // settings field; -1: the first-line indent of the score header
    };
    static const std::array<SliderSpec, sliderCount>& sliders();
    static constexpr int switchCount = 12;

    struct FontPick {
        std::string name;
        double size = 0;
        bool bold = false;
    };

    // What the window shows.
    int position(Slider s) const { return position_[s]; }
    bool ticked(int i) const { return ticked_[static_cast<std::size_t>(i)]; }
    int paperOption() const { return paperOption_; }  // -1 none selected, 0 A4, 1 16K
    bool loaded() const { return loaded_; }

    // The window's load: every control from the settings.
    void load();
    // The score reader has read the layout values into their saved copy:
    // every switch, the paper class and ten sliders from it.
    void restoreFromSaved();
    // The old score's offsets and spacings back to 0.
    void clearOldLayout();

    // User actions (and code that acts like them).
    void setSlider(Slider s, int value);
    void clickSwitch(int i);
    void selectPaper(int option);
    void setPaperName(const std::string& name);
    // Font button 0 (title), 1 (lyrics) or 2 (note digits); nothing when cancelled.
    void chooseFont(int member, const std::optional<FontPick>& pick);
    // The two small-paper layouts, buttons 4 and 5.
    void smallPaperLayout(int button);

    // Whether switch i shows ticked for a field value: switch 3, "不显示小节序号",
    // when bar numbers are hidden; the others when their field is 0.
    static bool tickedFor(int i, float field);

private:
    int fieldValue(Slider s) const;
    void putInForce(Slider s, int value);
    void moveSliderTo(Slider s, double value);

    std::array<int, sliderCount> position_{};
    std::array<bool, switchCount> ticked_{};
    int paperOption_ = -1;
    bool loaded_ = false;
};

LayoutCentre& layoutCentre();

// What the layout centre asks of the windows above it.
struct LayoutCentreHooks {
    std::function<void()> refreshPreview;  // "刷 新"
    std::function<void()> print;           // "打 印"
};
LayoutCentreHooks& layoutCentreHooks();

// The layout styles of the new-score wizard: 1 ordinary, 2 compact (closer
// rows, smaller fonts, flatter arcs). The score keeps the style in its
// layout values, so a saved file brings it back. Fonts go back to their
// defaults.
void ApplyLayoutStyle(int style);

}  // namespace sonorel
