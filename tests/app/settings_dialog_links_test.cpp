// The settings dialog, once loaded, follows the window's commands
// (offscreen): the metre presets "a48" and "a72" set its metre controls,
// shown or hidden; a new score puts its bar chooser back on bar 0.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include "app/main_window.h"
#include "app_fixture.h"
#include "dialogs/settings_dialog.h"
#include "model/new_score.h"
#include "model/settings.h"
#include "model/toolbar_model.h"

namespace sonorel {
namespace {

// Each test drives the settings dialog through the window fixture and the window's own commands,
// not through the dialog's buttons.
class SettingsDialogLinksTest : public test::WindowTest {
protected:
    // Unloads the dialog before the window fixture tears down, so every test starts by opening and
    // loading a dialog of its own.
    void TearDown() override
    {
        UnloadSettingsDialog();
        WindowTest::TearDown();
    }
    // Runs a toolbar command by its key, passing the bar that the toolbar model lists for that
    // key; the key must be one the model holds.
    static void run(const char* key) { RunToolbarKey(key, toolBarModel().find(key)->bar); }
};

TEST_F(SettingsDialogLinksTest, MetrePresetsSetTheMetreControls)
{
    OpenSettingsDialog();
    SettingsDialog* d = LoadedSettingsDialog();
    ASSERT_NE(d, nullptr);
    // Start from 6 beats and 8, values neither preset uses, so each preset is seen to change them;
    // the assert shows the beats scroll writes through to the settings.
    d->VScroll6->setValue(6);
    d->VScroll2->setValue(8);
    ASSERT_EQ(settings()[S::beatsPerBar], 6);
    for (const bool shown : {true, false}) {
        d->setVisible(shown);
        // "a48" gives 3 beats and "a72" gives 4, both with 4 in the second control, and each is
        // run once with the dialog shown and once hidden.
        for (const auto& [key, beats] : {std::pair{"a48", 3}, std::pair{"a72", 4}}) {
            run(key);
            EXPECT_EQ(d->VScroll6->value(), beats) << key << (shown ? "" : " hidden");
            EXPECT_EQ(d->VScroll2->value(), 4) << key;
            EXPECT_EQ(settings()[S::beatsPerBar], beats) << key;
            EXPECT_EQ(d->Label10->text().toInt(), beats) << key;
            EXPECT_EQ(d->Label9->text().toInt(), 4) << key;
            // Only the first `beats` sliders are enabled: for "a48", sliders 0 to 2 are on and 3
            // to 5 are off.
            for (int b = 0; b < 6; ++b)
                EXPECT_EQ(d->VScroll1[b]->isEnabled(), b < beats) << key << " beat " << b;
        }
    }
}

TEST_F(SettingsDialogLinksTest, ANewScorePutsTheBarChooserBackOnBarZero)
{
    OpenSettingsDialog();
    SettingsDialog* d = LoadedSettingsDialog();
    ASSERT_NE(d, nullptr);
    // Raising the maximum first keeps setChooser(5) from being clamped to the scroll bar's range,
    // so the later drop to 0 comes from the new score.
    d->HScroll1->setMaximum(8);
    d->setChooser(5);
    ASSERT_EQ(d->HScroll1->value(), 5);
    ResetScoreDefaults();
    EXPECT_EQ(d->HScroll1->value(), 0);
    EXPECT_EQ(d->Command4->text(), "0");
}

}  // namespace
}  // namespace sonorel
