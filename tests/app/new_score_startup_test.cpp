// Start-up with no score to open runs the same sequence as 开始新曲: the
// reset, the new-score wizard once, then bar lines as the wizard chose,
// and the score unmodified.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_services.h"
#include "app/document.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app_fixture.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

TEST(NewScoreStartupTest, TheWizardRunsOnceBeforeTheBarLines)
{
    test::startModel();
    answerMessageBoxes();
    auto window = std::make_unique<MainWindow>();
    std::vector<std::string> order;
    float barsAtBarLines = -9;
    appServices().showNewScoreWizard = [&] {
        order.push_back("wizard");
        settings()[S::barsPerLine] = 1;
        scoreHeader().scoreTitle = "小星星";
    };
    appServices().addBarLines = [&] {
        order.push_back("bar lines");
        barsAtBarLines = settings()[S::barsPerLine];
    };
    OpenFirstContent(*window, "");
    EXPECT_EQ(order, (std::vector<std::string>{"wizard", "bar lines"}));
    EXPECT_EQ(barsAtBarLines, 1);
    EXPECT_EQ(scoreHeader().scoreTitle, "小星星");
    EXPECT_FALSE(documentModified());
    window.reset();
}

}  // namespace
}  // namespace sonorel
