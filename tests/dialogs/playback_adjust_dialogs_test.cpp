// The fine-adjustment dialog's four pages and the accompaniment beat
// velocities, driven offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include "dialog_fixture.h"
#include "dialogs/beat_velocity_dialog.h"
#include "dialogs/fine_adjust_dialog.h"
#include "model/settings.h"

namespace sonorel {
namespace {

// Checks two dialogs. The fine-adjustment dialog has one horizontal scroll bar that edits one of
// four settings, chosen by articulationPage. The beat-velocity dialog has four vertical bars that
// edit the per-beat velocities of the current accompaniment pattern type. Each dialog is built,
// loaded from settings, and writes the setting as soon as a bar moves. The cases give each page's
// bar position and label for a stored value and after a move, the clamping of out-of-range stored
// values, and the inverted velocity bars.
class PlaybackAdjustTest : public ::testing::Test {
protected:
    void SetUp() override { test::startDialogModel(); }
};

TEST_F(PlaybackAdjustTest, FineAdjustmentPages)
{
    // Pages 1 and 2 hold factors at ten bar steps per unit, so 1.5 sits at 15 and moving to 12
    // gives 1.2. Pages 3 and 4 hold eighths, so 3 sits at 3 and is labelled 3/8.
    struct Case {
        int page;
        int field;
        float value;
        const char* title;
        int position;
        const char* text;
        int movedTo;
        float after;
        const char* movedText;
    } cases[] = {
        {1, S::accentFactor, 1.5f, "重音记号调整", 15, "1.5", 12, 1.2f, "1.2"},
        {2, S::fermataFactor, 1.1f, "延长记号调整", 11, "1.1", 20, 2.0f, "2"},
        {3, S::staccatoLength, 3, "断音记号调整", 3, "3/8", 5, 5, "5/8"},
        {4, S::normalNoteLength, 7, "普通音符演奏时间", 7, "7/8", 8, 8, "8/8"},
    };
    for (const Case& c : cases) {
        SettingsArray& s = settings();
        s[S::articulationPage] = static_cast<float>(c.page);
        s[c.field] = c.value;
        FineAdjustDialog d;
        d.load();
        EXPECT_EQ(d.windowTitle(), "精心调节");
        EXPECT_EQ(d.Command1->text(), QString::fromUtf8(c.title)) << c.page;
        EXPECT_EQ(d.HScroll1->value(), c.position) << c.page;
        EXPECT_EQ(s[c.field], c.value) << "opening keeps the value, page " << c.page;
        EXPECT_EQ(d.Label1->text(), QString::fromUtf8(c.text)) << c.page;
        d.HScroll1->setValue(c.movedTo);
        EXPECT_FLOAT_EQ(s[c.field], c.after) << c.page;
        EXPECT_EQ(d.Label1->text(), QString::fromUtf8(c.movedText)) << c.page;
        test::saveScreenshot(&d, "fine_adjust_page" + std::to_string(c.page) + ".png");
        EXPECT_EQ(test::cutOffControls(&d), "") << c.page;
    }
    // Moving the length pages also updates the derived fractions: staccato 5/8 is 0.625 and normal
    // 8/8 is 1.0.
    EXPECT_FLOAT_EQ(settings()[S::staccatoFraction], 0.625f);
    EXPECT_FLOAT_EQ(settings()[S::normalNoteFraction], 1.0f);
}

TEST_F(PlaybackAdjustTest, FineAdjustmentBringsStoredValuesIntoRange)
{
    // Out-of-range stored values are clamped on load and the clamped value is written back. Accent
    // 3.0 becomes 2.0 at position 20, fermata 0 becomes 1.0 at 10, staccato 0 becomes 1, and
    // normal length 12 becomes 8.
    struct Case {
        int page, field;
        float stored;
        int position;
        float inForce;
    } cases[] = {
        {1, S::accentFactor, 3.0f, 20, 2.0f},
        {2, S::fermataFactor, 0.0f, 10, 1.0f},
        {3, S::staccatoLength, 0, 1, 1},
        {4, S::normalNoteLength, 12, 8, 8},
    };
    for (const Case& c : cases) {
        settings()[S::articulationPage] = static_cast<float>(c.page);
        settings()[c.field] = c.stored;
        FineAdjustDialog d;
        d.load();
        EXPECT_EQ(d.HScroll1->value(), c.position) << c.page;
        EXPECT_FLOAT_EQ(settings()[c.field], c.inForce) << c.page;
    }
}

TEST_F(PlaybackAdjustTest, MenuEntryOpensThePageItNames)
{
    settings()[S::accentFactor] = 1.3f;
    QString title;
    // The timer reads the title of the visible fine-adjust dialog after ShowFineAdjustDialog has
    // shown it, then closes that dialog.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<FineAdjustDialog*>(w); d && d->isVisible()) {
                title = d->Command1->text();
                d->close();
            }
    });
    ShowFineAdjustDialog(1);
    // The menu number becomes the stored page, so entry 1 opens the accent page.
    EXPECT_EQ(settings()[S::articulationPage], 1);
    EXPECT_EQ(title, "重音记号调整");
}

// The velocity bars run downward: velocity is 127 minus the position. So 97 sits at position 30,
// and position 0, the top, stores 127.
TEST_F(PlaybackAdjustTest, BeatVelocitySlidersAreUpsideDown)
{
    struct Case {
        int type;
        const char* title;
        int enabled;
        int beatCount;
    } cases[] = {{1, "单 拍 子", 1, 1}, {2, "2/4 拍 子", 2, 4}, {3, "3/4 拍 子", 3, 4}, {4, "4/4 拍 子", 4, 4}};
    for (const Case& c : cases) {
        SettingsArray& s = settings();
        s[S::patternType] = static_cast<float>(c.type);
        // BeatVelocityIndex maps a pattern type and beat to its settings slot. All four slots are
        // filled with 97, but only the first 'type' beats are read.
        for (int i = 0; i < 4; ++i)
            s[BeatVelocityIndex(c.type, i)] = 97;
        BeatVelocityDialog d;
        d.load();
        EXPECT_EQ(d.windowTitle(), "伴奏节拍设置");
        EXPECT_EQ(d.SSPanel1->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(s[S::patternBeatCount], c.beatCount);
        for (int i = 0; i < 4; ++i) {
            // The number of enabled bars follows the type, while patternBeatCount becomes 1 for
            // type 1 and 4 for types 2 to 4.
            EXPECT_EQ(d.VScroll1[i]->isEnabled(), i < c.enabled) << c.type << " " << i;
            if (i < c.type) {
                EXPECT_EQ(d.VScroll1[i]->value(), 30) << c.type << " " << i;
                EXPECT_EQ(d.Label1[i]->text(), "97");
            } else {
                EXPECT_EQ(d.Label1[i]->text(), "127") << "unfilled";
            }
        }
        d.VScroll1[0]->setValue(0);  // the top
        EXPECT_EQ(s[BeatVelocityIndex(c.type, 0)], 127);
        EXPECT_EQ(d.Label1[0]->text(), "127");
        test::saveScreenshot(&d, "beat_velocity_" + std::to_string(c.type) + ".png");
        EXPECT_EQ(test::cutOffControls(&d), "") << c.type;
    }
}

TEST_F(PlaybackAdjustTest, AnUnknownPatternFillsNothing)
{
    // Types 0, 5 and 40 have no pattern. Every bar is disabled and labelled 127, and moving one
    // leaves patternBeatCount at the 9 set before.
    for (float t : {0.0f, 5.0f, 40.0f}) {
        SettingsArray& s = settings();
        s[S::patternType] = t;
        s[S::patternBeatCount] = 9;
        BeatVelocityDialog d;
        d.load();
        for (int i = 0; i < 4; ++i) {
            EXPECT_FALSE(d.VScroll1[i]->isEnabled()) << t;
            EXPECT_EQ(d.Label1[i]->text(), "127") << t;
        }
        d.VScroll1[0]->setValue(50);
        EXPECT_EQ(s[S::patternBeatCount], 9) << t;
    }
}

}  // namespace
}  // namespace sonorel
