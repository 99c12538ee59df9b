#pragma once
// The jukebox window 快乐点歌台: 50 song buttons, a bottom panel (a small
// transport for the clicked song, 循环, next page, next song, 退出), the
// title button, the folder tree and disc selector that show only while the
// mouse is in their corner, the dancing icon and the scrolling signboard.
// The lists, playback and signboard logic live in jukebox_songs.h,
// jukebox_playback.h and signboard.h; this window shows them and passes
// clicks, drops, keys and timer ticks on.
//
// Opened modeless from the main window's 快乐点歌台 (the editor hides);
// closing it gives the editor back (JukeboxServices::editorBack).

#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;
class QTreeView;
class QFileSystemModel;

namespace sonorel {

class JukeboxPlayback;
class Scheduler;

// What the jukebox asks of the program around it; empty members use the
// Qt dialogs or do nothing.
struct JukeboxServices {
    // The picture chooser (title, filter); nothing when cancelled.
    std::function<std::optional<std::string>(const std::string& title, const std::string& filter)> choosePicture;
    // The editor shows again (main window, its timer and canvas).
    std::function<void()> editorBack;
};
JukeboxServices& jukeboxServices();

// The start-up hook: lists the default folder once, as the window would.
void InstallJukeboxServices();

class JukeboxWindow : public QWidget {
public:
    // `timingThread` false: songs play only when scheduler().runDue() is
    // called (tests with a fake clock).
    explicit JukeboxWindow(QWidget* parent = nullptr, bool timingThread = true);
    ~JukeboxWindow() override;

    // Twips (1/1440 inch) per pixel of this window's layout.
    static constexpr int TwipsPerPixel = 15;

    // The Load event: texts, centring, lists, disc 0, signboard.
    void loadWindow();
    // Form_KeyDown with a key code 0..255 (the 9, 9, 8 sequence).
    void keyDownCode(int code);
    // A mouse move over the window's own surface, in twips.
    void mouseMovedTo(int xTwips, int yTwips);
    // A press on the title button: left chooses a picture, others switch the mode.
    void titlePressed(bool leftButton);
    // The speed corners.
    void speedLabelClicked(int index);
    // Drops of the dragged song on the icon (add) or on the title (remove).
    void droppedOnIcon();
    void droppedOnTitle();
    // Timer ticks (also run by the timers).
    void tick500();
    void tick56();
    // The folder tree points at a folder (its change), or is clicked.
    void folderChosen(const std::string& folder);

    QPushButton* songButton(int i) const { return songs_[static_cast<std::size_t>(i)]; }
    QAbstractButton* button(const std::string& name) const;
    QWidget* control(const std::string& name) const;
    JukeboxPlayback& playback() const { return *playback_; }
    Scheduler& scheduler() const { return *scheduler_; }
    // Refreshes the song buttons from the lists.
    void showButtons();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void applyTexts();
    void showIcons(bool icons);
    void showSignboard();
    void applyDisplayMode();
    void setIconPhase(int phase);
    void markContinuous(bool on);
    void choosePicture();
    void startDrag(int button);
    std::optional<double> loadBoxPicture(int box, const std::string& path);
    QRect twips(int x, int y, int w, int h) const;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<JukeboxPlayback> playback_;
    std::array<QPushButton*, 50> songs_{};
    std::map<std::string, QWidget*> controls_;
    std::array<QLabel*, 2> boxes_{};
    std::array<QLabel*, 2> icons_{};
    std::array<QLabel*, 2> speedLabels_{};
    QWidget* panel_ = nullptr;
    QAbstractButton* title_ = nullptr;
    QTreeView* tree_ = nullptr;
    QFileSystemModel* folders_ = nullptr;
    QScrollBar* discs_ = nullptr;
    QLabel* discPanel_ = nullptr;
    QTimer* timer1_ = nullptr;
    QTimer* timer2_ = nullptr;
    bool closed_ = false;
};

// 快乐点歌台: the editor gives way to the jukebox (modeless). `editorBack`
// runs when the jukebox closes.
JukeboxWindow* OpenJukebox(QWidget* mainWindow);

}  // namespace sonorel
