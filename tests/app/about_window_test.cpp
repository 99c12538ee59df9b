// The cover window: its texts, and which clicks close it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "app/about_window.h"

namespace sonorel {
namespace {

TEST(AboutWindow, TextsAndWhichClicksClose)
{
    // Each case clicks once on a fresh window: on the window itself when `clicked` is empty,
    // otherwise at the centre of the named label. `closes` says whether the window is hidden
    // afterwards.
    struct Case {
        const char* clicked;  // a label's name; empty: the ground
        bool closes;
    } cases[] = {
        {"", true}, {"Label6", true}, {"Label7", true},
        {"Label14", false}, {"lblTitle", false}, {"Label1", false}, {"Label2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        AboutWindow about;
        EXPECT_EQ(about.windowTitle(), "关于Sonorel");
        auto* title = about.findChild<QLabel*>("lblTitle");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "  Sonorel");
        EXPECT_TRUE(about.rect().contains(title->geometry()));
        about.show();
        QWidget* target = &about;
        // This point is five pixels in from the right edge and halfway down, and the test treats
        // it as bare window ground rather than a label.
        QPoint at(about.width() - 5, about.height() / 2);
        if (*c.clicked) {
            target = about.findChild<QLabel*>(c.clicked);
            ASSERT_NE(target, nullptr);
            at = target->rect().center();
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        EXPECT_EQ(about.isVisible(), !c.closes);
    }
}

}  // namespace
}  // namespace sonorel
