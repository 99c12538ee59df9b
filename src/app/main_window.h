#pragma once
// The main window Form1: menus, tool bars, the score canvas with its line
// scroll bar, the instrument palettes, the status bar with the speed slider
// and the start-line box, and the 56-ms main timer.
//
// Its parts live in files of their own: main_window_menus.cpp (menu bar and
// menu commands), main_window_toolbars.cpp (tool bars and palettes),
// main_window_view.cpp (canvas, scrolling, zoom, status bar) and
// main_window_timer.cpp (the main timer and the autosave).

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QScrollBar;
class QSlider;
class QTabBar;
class QToolBar;

namespace sonorel {

class LineControls;
class ScoreCanvas;
struct OptionMenuAccess;
struct ToolButtonState;

class MainWindow : public QMainWindow {
public:
    MainWindow();
    ~MainWindow() override;

    // The load that needs the window: texts, default tool, recent list, option
    // marks, and the number of lines shown, from the canvas width the window
    // gives (so it is sized first).
    void load();

    // Form1.XXSZ_Click: checks the set-up item of the current voice count.
    void markVoiceCount();
    // Clears the canvas and redraws the visible lines.
    void redrawScore();
    // Shows a text in the first status-bar panel.
    void showStatus(const QString& text);
    // Updates the caption from the document (file name, modified mark).
    void updateCaption();
    // Starts and stops the main timer.
    void setTimerRunning(bool on);
    bool timerRunning() const { return timer_.isActive(); }
    // Runs a menu item's command by its control name (tests, shortcuts).
    void runMenuItem(const std::string& name);
    // What follows an accepted close, once the window has unloaded: the
    // program's end. Nothing else ends the program.
    void whenUnloaded(std::function<void()> action) { whenUnloaded_ = std::move(action); }
    bool unloaded() const { return unloaded_; }

    QAction* menuItem(const std::string& name) const;
    QAction* toolButton(const std::string& key) const;
    QToolBar* toolBar(int index) const;
    ScoreCanvas& canvas() const { return *canvas_; }
    // The text boxes, settings buttons and markers beside the shown lines.
    LineControls& lineControls() const { return *lineControls_; }
    QScrollBar& lineScrollBar() const { return *vscroll_; }
    QLabel* statusPanel(int number) const;  // 1..6

    // Presses or releases a tool button in the tool-bar model, which every button shows.
    void setButtonPressed(const std::string& key, bool pressed);
    bool isButtonPressed(const std::string& key) const;

    // A zoom text of the zoom list ("150%").
    bool applyZoom(const std::string& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // main_window_menus.cpp
    void buildMenus();
    void enableConversionItems();
    // Opening 可心工具 rewrites the debug-note captions from the current count.
    void rewriteToolsCaptions();
    void refreshRecentItems();
    OptionMenuAccess optionAccess();
    void applyBackground();
    // The canvas shows the picture at `path` (a path checked as usable);
    // "" clears it.
    void showBackgroundPicture(const std::string& path);
    void chooseBackgroundColour();
    void chooseBackgroundPicture();
    void openHelp();
    void openJukebox();
    // main_window_toolbars.cpp
    void buildToolBars();
    void toolButtonClicked(const std::string& key, int bar);
    void selectDefaultTool();
    void showToolButton(const ToolButtonState& button);
    void releaseToolBars();
    // main_window_view.cpp
    void buildCentralArea();
    void buildStatusBar();
    void layoutWindow();
    void lineScrollMoved(int value);
    void mirrorLineScroll();
    void zoomStep(int direction);
    // The zoom list shows the zoom in force: its item, or none for a zoom
    // that is not in the list.
    void showZoom(double zoom);
    void statusPanelClicked(int number);
    void installViewServices();
    // main_window_timer.cpp
    void tick();
    void autosave();
    // main_window.cpp
    bool queryUnload();
    void unload();

    ScoreCanvas* canvas_ = nullptr;
    std::unique_ptr<LineControls> lineControls_;
    QScrollArea* canvasArea_ = nullptr;
    QScrollBar* vscroll_ = nullptr;
    QWidget* paletteArea_ = nullptr;
    QWidget* ruler_ = nullptr;  // Picture1, the reference ruler strip
    QComboBox* zoomList_ = nullptr;  // Combo1, kept hidden
    QSlider* speed_ = nullptr;
    QLineEdit* speedText_ = nullptr;
    QLineEdit* startLine_ = nullptr;
    QTabBar* tabs_ = nullptr;
    std::map<int, QLabel*> panels_;
    std::map<std::string, QAction*> menuItems_;
    std::map<std::string, QMenu*> menus_;
    std::map<std::string, QAction*> buttons_;
    std::map<int, QToolBar*> toolBars_;
    QTimer timer_;
    bool settingScroll_ = false;
    int rightClickCycleState_ = 0;  // RightClickCycleState
    bool unloaded_ = false;
    std::function<void()> whenUnloaded_;
};

}  // namespace sonorel
