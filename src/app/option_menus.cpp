/*
 * Drives the option menu from two tables. Flag items toggle one setting each and show a check mark
 * by a rule on its value; choice groups set a setting to the picked item's value and mark that
 * item alone. RunOptionItem changes a setting for a clicked item and updates marks through the
 * OptionMenuAccess callbacks. Initform marks items from the current settings, and
 * RestoreOptionDefaults resets the settings and marks them again. The insert-count items form a
 * third, numbered set.
 */
#include "app/option_menus.h"

#include <array>
#include <vector>

#include "app/app_services.h"
#include "model/option_defaults.h"
#include "model/view_hooks.h"
#include "model/score_grid.h"
#include "model/settings.h"
#include "model/startup_services.h"

namespace sonorel {
namespace {

// When a flag item shows its check mark.
enum class Mark { whenOne, whenZero, whenNotOne, whenNotZero, never };

// One toggled setting: its menu item, the settings index, the rule for its mark, whether toggling
// redraws, and whether Initform marks it.
struct FlagItem {
    const char* item;
    int field;
    Mark mark;
    bool redraw;
    bool markedAtLoad;
};

// RunOptionItem scans this list before the choice groups, so a flag item name would take
// precedence over a same-named choice item.
constexpr FlagItem flagItems[] = {
    {"aqbh", S::autosaveOff, Mark::whenNotOne, false, true},
    {"bbsm", S::saveStateOption, Mark::whenNotOne, false, true},
    {"GZFY", S::soundWhileEditing, Mark::whenNotOne, false, false},
    {"clgc", S::processLyrics, Mark::whenNotOne, true, false},
    {"xsztxjbh", S::showMetreChanges, Mark::whenZero, true, false},
    {"Xsys", S::hideInstrumentNames, Mark::whenNotZero, true, true},
    {"ymqh", S::pageSwitching, Mark::whenNotOne, false, true},
    {"zdpdxjsz", S::autoBarDuration, Mark::whenZero, false, false},
    {"zdjclxlx", S::autoSlurType, Mark::whenZero, false, false},
    {"LXTS", S::hideControlSymbols, Mark::whenOne, true, true},
    {"CCYF", S::pureNotes, Mark::whenOne, true, true},
    {"KCXT", S::extendedLines, Mark::whenOne, true, false},
    {"CCBZ", S::referenceRuler, Mark::whenOne, true, true},
    {"mhyp", S::beautifyScore, Mark::whenNotZero, true, false},
    {"XSFM", S::showCover, Mark::whenZero, false, true},
    {"yxhdqy", S::slidePitchPick, Mark::whenZero, false, false},
    {"scxz", S::protectMode, Mark::never, false, false},
    {"ZDDD", S::autoFlip, Mark::whenOne, false, true},
};

struct Choice {
    const char* item;
    float value;
};

// A set of exclusive items for one setting; otherwise names the item marked when the value matches
// none, e.g. a bar spacing of 3 marks yhwxj.
struct ChoiceGroup {
    int field;
    std::vector<Choice> choices;
    const char* otherwise;  // the item marked for a value no item has
    bool redraw = false;
    bool resetsCaption = false;
    bool markedAtLoad = true;
};

const std::vector<ChoiceGroup>& choiceGroups()
{
    // Static, so the groups are built once on first call; the last three set the defaulted fields:
    // slurColour redraws, insertMode2Scope is not marked at load, marqueeInterval resets the
    // caption.
    static const std::vector<ChoiceGroup> groups = {
        {S::barsPerLine, {{"bzdtj", -1}, {"ssyf", 0}, {"sbyf", 1}, {"yhwxj", 2}}, "yhwxj"},
        {S::chordStack, {{"zjqd", 0}, {"zddj", 1}}, "zjqd"},
        {S::scrollByVoices, {{"ashyygd", 0}, {"gjsbsjd", 1}}, "gjsbsjd"},
        {S::slurProcessMany, {{"CLYC", 0}, {"CLDC", 1}}, "CLYC"},
        {S::optimiseMemory, {{"YHSD", 0}, {"YHNC", 1}}, "YHSD"},
        {S::slurColour, {{"BZS", 0}, {"LJSE", 1}}, "BZS", true},
        {S::clefAddingManual, {{"ZDTJ", 0}, {"SDTJ", 1}}, "SDTJ"},
        {S::insertMode2Scope, {{"fsezys", 0}, {"fsezyw", 1}}, "fsezys", false, false, false},
        {S::marqueeInterval, {{"PTJS", 500}, {"KSJS", 200}, {"TZJS", 0}}, "TZJS", false, true},
    };
    return groups;
}

constexpr int insertCountItems = 10;

// Values are compared exactly, so 0.5 counts as neither zero nor one: whenNotOne marks it, whenOne
// does not.
bool markFor(Mark mark, float v)
{
    switch (mark) {
    case Mark::whenOne: return v == 1.0f;
    case Mark::whenZero: return v == 0.0f;
    case Mark::whenNotOne: return v != 1.0f;
    case Mark::whenNotZero: return v != 0.0f;
    case Mark::never: return false;
    }
    return false;
}

void check(const OptionMenuAccess& a, const std::string& item, bool on)
{
    if (a.setChecked)
        a.setChecked(item, on);
}

void redraw()
{
    RequestRedraw();
}

// The side effects that follow a flag's mark.
void applyFlagExtras(const FlagItem& f, const OptionMenuAccess& a)
{
    const SettingsArray& s = settings();
    // Pure notes disable the extended-lines item while they are on, and the ruler's visibility
    // follows its setting; both run after every mark, at load as well as on a click.
    if (f.field == S::pureNotes && a.setEnabled)
        a.setEnabled("KCXT", !s.isOne(S::pureNotes));
    if (f.field == S::referenceRuler && a.setRulerVisible)
        a.setRulerVisible(s.isOne(S::referenceRuler));
}

void markFlag(const FlagItem& f, const OptionMenuAccess& a)
{
    if (f.mark != Mark::never)
        check(a, f.item, markFor(f.mark, settings()[f.field]));
    applyFlagExtras(f, a);
}

void markGroup(const ChoiceGroup& g, const OptionMenuAccess& a)
{
    float v = settings()[g.field];
    const char* marked = g.otherwise;
    // The last choice whose value equals the setting wins, and with none the otherwise item stays
    // marked; items are compared by text, not by pointer.
    for (const Choice& c : g.choices)
        if (c.value == v)
            marked = c.item;
    for (const Choice& c : g.choices)
        check(a, c.item, std::string(c.item) == marked);
}

std::string insertCountItem(int i)
{
    return "crsc1(" + std::to_string(i) + ")";
}

// Form1.Chancecrsc: clears the marks of the count items.
void clearInsertCountMarks(const OptionMenuAccess& a)
{
    for (int i = 0; i < insertCountItems; ++i)
        check(a, insertCountItem(i), false);
    check(a, "yihh", false);
}

void markInsertCount(const OptionMenuAccess& a)
{
    clearInsertCountMarks(a);
    long long count = settings().whole(S::insertDeleteCount);
    // Counts of 11 and more mark yihh; 1 to 10 mark crsc1(count-1), so 3 marks crsc1(2); 0 or less
    // leaves all of them unmarked.
    if (count >= 11)
        check(a, "yihh", true);
    else if (count >= 1)
        check(a, insertCountItem(static_cast<int>(count - 1)), true);
}

bool runInsertCountItem(const std::string& item, const OptionMenuAccess& a)
{
    SettingsArray& s = settings();
    if (item == "yihh") {
        // yihh stores the span of the grid's current column range instead of a fixed number.
        s[S::insertDeleteCount] = static_cast<float>(grid().lastColumn() - grid().firstColumn());
    } else {
        int i = -1;
        for (int k = 0; k < insertCountItems; ++k)
            if (item == insertCountItem(k))
                i = k;
        if (i < 0)
            return false;
        s[S::insertDeleteCount] = static_cast<float>(i + 1);
    }
    clearInsertCountMarks(a);
    check(a, item, true);
    return true;
}

}  // namespace

bool RunOptionItem(const std::string& item, const OptionMenuAccess& access)
{
    SettingsArray& s = settings();
    if (item == "qztb")
        return true;  // stays checked, changes nothing
    for (const FlagItem& f : flagItems) {
        if (item != f.item)
            continue;
        if (f.field == S::autoFlip)
            return true;  // no command of its own
        s.toggle(f.field);
        markFlag(f, access);
        if (f.redraw)
            redraw();
        if (f.field == S::extendedLines)
            s[S::pageRepainted] = 1;
        return true;
    }
    for (const ChoiceGroup& g : choiceGroups()) {
        for (const Choice& c : g.choices) {
            if (item != c.item)
                continue;
            // Picking an item sets its exact value and marks only that item, so no otherwise
            // fallback is needed here.
            s[g.field] = c.value;
            if (g.field == S::barsPerLine)
                programOptions().barSpacingPicked = 1;  // from now on the bar lines keep it
            for (const Choice& other : g.choices)
                check(access, other.item, other.item == c.item);
            if (g.redraw)
                redraw();
            if (g.resetsCaption && access.resetCaption)
                access.resetCaption();
            return true;
        }
    }
    return runInsertCountItem(item, access);
}

void MarkBarSpacingItems(const OptionMenuAccess& access)
{
    for (const ChoiceGroup& g : choiceGroups())
        if (g.field == S::barsPerLine)
            markGroup(g, access);
}

void Initform(const OptionMenuAccess& access)
{
    // Items whose markedAtLoad is false keep the mark the menu was built with.
    for (const FlagItem& f : flagItems)
        if (f.markedAtLoad)
            markFlag(f, access);
    for (const ChoiceGroup& g : choiceGroups())
        if (g.markedAtLoad)
            markGroup(g, access);
    markInsertCount(access);
    if (access.applyBackground)
        access.applyBackground();
}

void RestoreOptionDefaults(const OptionMenuAccess& access)
{
    // Defaults go in before Initform so the marks match the new values; the score is redrawn last.
    SetOptionDefaults();
    Initform(access);
    redraw();
}

}  // namespace sonorel
