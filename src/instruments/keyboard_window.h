#pragma once
// The electronic keyboard window FORMDZQ ("超级电子琴"): eight sliders with
// their captions and value labels, six buttons, the 51 keys, and its menus.
// It is a shell over KeyboardPlayer (keyboard_player.h), which plays,
// records, keeps the beat and replays; this window shows and edits the
// settings, runs the file commands and keeps the controls in step.
//
// Opened modally from the main window's 演奏电子琴 (RunKeyboardWindow), or
// loaded hidden for real-time keyboard entry (keyboard_entry.h).

#include <QDialog>
#include <map>
#include <memory>
#include <set>
#include <string>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollBar;

namespace sonorel {

class KeyboardKeysWidget;
class KeyboardPlayer;
class Scheduler;

class KeyboardWindow : public QDialog {
public:
    // `timingThread` false: the beat clock and the replay run only when
    // scheduler().runDue() is called (tests with a fake clock).
    explicit KeyboardWindow(QWidget* parent = nullptr, bool timingThread = true);
    ~KeyboardWindow() override;

    // The Load event: texts, recent list, settings, controls, layout, entry start.
    void loadWindow();
    // Applies the settings to the controls.
    void initdzq();
    // Disables / enables every control a replay must not touch.
    void falsecon();
    void truecon();
    // Shows an error text in an exclamation box with an empty title.
    static void DOERROR(const std::string& text);

    // Form_KeyDown / Form_KeyUp with a key code 0..255.
    void keyDownCode(int code);
    void keyUpCode(int code);
    // Runs a menu item or button by its control name.
    void runItem(const std::string& name);

    QAction* menuItem(const std::string& name) const;
    QAbstractButton* button(const std::string& name) const;
    QScrollBar* slider(const std::string& name) const;
    QLabel* label(const std::string& name) const;
    KeyboardKeysWidget& keys() const { return *keys_; }
    KeyboardPlayer& player() const { return *player_; }
    Scheduler& scheduler() const { return *scheduler_; }
    const std::string& pianoFileName() const { return pianoFileName_; }
    // True once the window has been closed (its settings written).
    bool unloaded() const { return unloaded_; }
    // How long a key release waits for an auto-repeat press (milliseconds).
    static constexpr int ReleaseWaitMs = 15;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void buildControls();
    void buildMenus();
    void applyTexts();
    void applyColour();
    void refreshRecentItems();
    // Puts a recording's file at the top of the recent list (its file
    // written, or a message saying why not).
    void rememberPianoFile(const std::string& path);
    void markSoundMode();
    void sliderChanged(const std::string& name, int value);
    void switchDrumMode();
    void replayClicked();
    void newRecording();
    void saveRecording();
    void saveRecordingAs();
    void openRecording();
    void openPianoFile(const std::string& path);
    void unloadWindow();
    void startConversion();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<KeyboardPlayer> player_;
    QWidget* face_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    KeyboardKeysWidget* keys_ = nullptr;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    std::map<std::string, QAbstractButton*> buttons_;
    std::map<std::string, QScrollBar*> sliders_;
    std::map<std::string, QLabel*> labels_;
    std::string pianoFileName_;
    std::map<int, unsigned long long> pendingReleases_;  // key code -> release time stamp
    // The keys whose press went to the player: only their releases do. A
    // press with Ctrl or Alt is the menu's (a shortcut's never comes here),
    // and so is its release, whichever key is let go first.
    std::set<int> pressedKeys_;
    bool unloaded_ = false;
};

// 演奏电子琴: shows the keyboard modally; returns when it is closed. The
// numbered conversion hides it for a while and shows it again without
// waiting: it still returns only when the window is closed.
void RunKeyboardWindow(QWidget* parent);

}  // namespace sonorel
