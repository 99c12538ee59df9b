#pragma once
// "简谱转换设置" (Form4): the settings for turning what is played on the
// electronic keyboard into numbered notation, and the button that starts
// it. The keyboard hides itself and shows this dialog without waiting; when
// the dialog closes, by its start button or its close box, the keyboard
// comes back.
//
// "指定连接点" hides the dialog, locks the interface as a play does and asks
// for a cell in the score; the click hands the cell over (pickedPoint1..3),
// and the dialog shows again with the cell it got.

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QAction;
class QFrame;
class QLabel;
class QMenuBar;
class QPushButton;

namespace sonorel {

class ConversionDialog : public QDialog {
public:
    explicit ConversionDialog(QWidget* parent = nullptr);

    // The Load event: texts, centring, the panels from the settings, the
    // picked cell and the chosen key.
    void load();
    // The start: applies the voice count and begins the numbered entry;
    // true when the entry began.
    bool wxpzhn();
    // The help window, modal.
    void help1();
    // "指定连接点": hides the dialog and asks for a cell in the score.
    void pickConnectionPoint();
    // The score click handed over the picked cell: the dialog shows again.
    void pointPicked();

    bool started() const { return started_; }
    bool picking() const { return picking_; }
    // The key chosen through "选择调性" while the dialog was open.
    std::optional<int> chosenKey() const { return chosenKey_; }

    // Told once when the dialog closes, with started().
    std::function<void(bool started)> closed;

    QMenuBar* menuBar = nullptr;
    QAction* qca12 = nullptr;
    QFrame* SSPanel6 = nullptr;
    QPushButton* SSPanel5 = nullptr;
    QPushButton* SSPanel2 = nullptr;
    QPushButton* SSPanel8 = nullptr;
    QPushButton* SSPanel7 = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* pointLabel = nullptr;
    // Command2, Command4..Command7: the connector buttons, outside the shown area.
    std::array<QPushButton*, 5> connectorButtons{};

    void done(int result) override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void chooseKey();
    void backgroundClick();
    void showPanels();
    void unload();

    bool started_ = false;
    bool picking_ = false;
    bool hidMainWindow_ = false;
    bool hasPoint_ = false;
    bool unloaded_ = false;
    std::optional<int> chosenKey_;
};

// What the dialog asks of the main window around it. The program fills
// these in; an empty one is skipped.
struct ConversionDialogHooks {
    // Hides the main window and stops its timer (the picked cell is in).
    std::function<void()> hideMainWindow;
    // Shows the main window and runs its timer.
    std::function<void()> showMainWindow;
    // The window the dialog belongs to (may return nullptr).
    std::function<QWidget*()> parentWindow;
};
ConversionDialogHooks& conversionDialogHooks();

// The one dialog, or nullptr when none is open.
ConversionDialog* conversionDialog();
// Opens the dialog (or raises the open one) without waiting; `closed` is
// told when it closes.
ConversionDialog* ShowConversionDialog(std::function<void(bool started)> closed);
// The score click of point picking: the open dialog takes the picked cell.
// With no dialog open the picking mode just ends.
void ShowPickedPointInConversionDialog();

// The help window Form5, modal.
void ShowConversionHelp(QWidget* parent);

}  // namespace sonorel
