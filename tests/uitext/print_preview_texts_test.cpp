/*
 * Checks the print preview's caption and that it names seven distinct controls, each with text
 * that contains no spaces, and leaves Command6 unnamed.
 */
#include "uitext/print_preview_texts.h"

#include <gtest/gtest.h>

#include <QSet>

namespace sonorel {
namespace {

TEST(PrintPreviewTexts, NameEachControlOnceWithUnspacedCaptionsAndLeaveCopyPictureAlone)
{
    const WindowTexts texts = SetTextsPrintPreview();
    EXPECT_EQ(texts.caption, QStringLiteral("打印预览与设置"));

    QSet<QString> named;
    for (const ControlText& c : texts.controls) {
        EXPECT_FALSE(named.contains(c.control)) << c.control;
        named.insert(c.control);
        EXPECT_FALSE(c.text.isEmpty()) << c.control;
        EXPECT_FALSE(c.text.contains(u' ')) << c.control;  // built with spaced captions
    }
    EXPECT_EQ(named.size(), 7);
    // Command6 is the copy-picture control that the test name says is left alone.
    EXPECT_FALSE(named.contains("Command6"));
}

}  // namespace
}  // namespace sonorel
