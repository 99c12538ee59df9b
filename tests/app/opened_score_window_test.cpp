// What the window takes over from an opened score (offscreen): the score's
// background picture and the voice-count marks. The user's own picture stays
// the one the settings file keeps.

#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QImage>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app/settings_file.h"
#include "app_fixture.h"
#include "home_files.h"
#include "model/option_defaults.h"
#include "model/score_file.h"
#include "model/score_header.h"

namespace sonorel {
namespace {

class OpenedScoreTest : public test::WindowTest {
protected:
    // A picture file of the given size in the user's folder.
    static std::string picture(const char* name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(Qt::blue));
        const std::string path = test::homeFile(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    }
    // A score file that carries `backgroundPicture`.
    static std::string score(const char* name, const std::string& backgroundPicture)
    {
        scoreHeader().scoreTitle = name;
        scoreHeader().backgroundPicture = backgroundPicture;
        const std::string path = test::homeFile(name);
        EXPECT_TRUE(SaveScoreFile(path));
        return path;
    }
    QSize shown() const { return window->canvas().backgroundPicture().size(); }
};

TEST_F(OpenedScoreTest, AScoreShowsItsOwnPictureAndTheUsersOwnIsKept)
{
    const std::string mine = picture("mine.png", QSize(8, 6));
    const std::string withPicture = score("with.mjp", picture("score.png", QSize(5, 7)));
    const std::string missingPicture = score("missing.mjp", test::homeFile("gone.png"));
    const std::string noPicture = score("none.mjp", "");

    // The user's picture, as the settings file gives it at a start.
    programOptions().backgroundPicture = mine;
    ASSERT_TRUE(Saveini());
    ASSERT_EQ(Loadini(), SettingsRecordItems);
    ASSERT_EQ(scoreHeader().backgroundPicture, mine);

    const struct {
        const std::string& file;
        QSize shown;
    } opens[] = {
        {withPicture, QSize(5, 7)},
        {missingPicture, QSize(5, 7)},  // a picture that cannot be loaded changes nothing
        {noPicture, QSize(0, 0)},       // no picture: none shown
    };
    for (const auto& o : opens) {
        ASSERT_TRUE(OpenScorePath(o.file, false)) << o.file;
        EXPECT_EQ(shown(), o.shown) << o.file;
        EXPECT_EQ(programOptions().backgroundPicture, mine) << o.file;
    }

    // The next start shows the user's picture again.
    ASSERT_TRUE(Saveini());
    programOptions().backgroundPicture.clear();
    ASSERT_EQ(Loadini(), SettingsRecordItems);
    EXPECT_EQ(programOptions().backgroundPicture, mine);
    EXPECT_EQ(scoreHeader().backgroundPicture, mine);
}

TEST_F(OpenedScoreTest, TheVoiceCountMarksFollowTheOpenedScore)
{
    const std::string path = score("one.mjp", "");
    window->menuItem("DSBYY")->setChecked(false);
    window->menuItem("DSBECZ")->setChecked(true);
    ASSERT_TRUE(OpenScorePath(path, false));
    EXPECT_TRUE(window->menuItem("DSBYY")->isChecked());
    EXPECT_FALSE(window->menuItem("DSBECZ")->isChecked());
}

}  // namespace
}  // namespace sonorel
