/*
 * Runs the dialog that sets up the numbered-notation conversion. Four panel buttons cycle the
 * voice count, target voice and spacing through the conversion settings functions, and
 * showPanels() then redraws their captions. A menu action opens the key dialog, and the start
 * button records whether StartNumberedConversion() began before it closes the dialog. Picking a
 * connection point hides the dialog, locks the interface and shows the main window;
 * ShowPickedPointInConversionDialog() later brings the dialog back through pointPicked(). Every
 * close passes through done() and unload(), which undo the picking state and report started_ to
 * the caller's closed callback.
 */
#include "dialogs/conversion_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <utility>
#include <string_view>

#include "commands/transport_keys.h"
#include "dialogs/conversion_settings.h"
#include "dialogs/key_select_dialog.h"
#include "dialogs/window_text_apply.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/toolbar_model.h"
#include "model/view_hooks.h"
#include "platform/clock.h"
#include "uitext/midi_window_texts.h"

namespace sonorel {
namespace {

const char* const PickPointStatus = "系统信息：请选取要连接的点";
const char* const WelcomeStatus = "系统信息：欢迎使用。";

// The connector types of the buttons Command2, Command4 .. Command7.
constexpr std::array<int, 5> ConnectorTypes = {203, 201, 200, 51, 50};
// Each name pairs with the ConnectorTypes entry at the same index.
const char* const ConnectorButtonNames[] = {"Command2", "Command4", "Command5", "Command6", "Command7"};

// The name of a key code (semitones above C plus 2), as the key dialog writes it.
QString keyName(int code)
{
    static const char* const names[] = {"1=bB", "1=B", "1=C", "1=bD", "1=D", "1=bE",
                                        "1=E",  "1=F", "1=#F", "1=G", "1=bA", "1=A"};
    // Codes outside 0..11 are shown as the bare number.
    return code >= 0 && code < 12 ? QString::fromLatin1(names[code]) : QString::number(code);
}

// The QPointer becomes null once the dialog is deleted on close, which tells
// ShowConversionDialog() to build a new dialog.
struct OpenConversionDialog {
    QPointer<ConversionDialog> dialog;
};

QWidget* parentWindow()
{
    const auto& parent = conversionDialogHooks().parentWindow;
    // The hook is optional; without it the dialog has no parent.
    return parent ? parent() : nullptr;
}

}  // namespace

ConversionDialogHooks& conversionDialogHooks()
{
    return processState<ConversionDialogHooks>();
}

ConversionDialog::ConversionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // With a picked cell it stands in for the hidden main window: its going
    // never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    qca12 = menuBar->addAction(QString());
    qca12->setObjectName(QStringLiteral("qca12"));
    layout->setMenuBar(menuBar);

    SSPanel6 = new QFrame(this);
    SSPanel6->setObjectName(QStringLiteral("SSPanel6"));
    SSPanel6->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel6->setLineWidth(2);
    auto* grid = new QGridLayout(SSPanel6);
    grid->setSpacing(10);
    auto panel = [this](const char* name) {
        auto* b = new QPushButton(SSPanel6);
        b->setObjectName(QString::fromLatin1(name));
        // Panel buttons are never auto-default, so Enter always goes to Command1, the default
        // button.
        b->setAutoDefault(false);
        b->setMinimumSize(130, 40);
        return b;
    };
    SSPanel5 = panel("SSPanel5");
    SSPanel2 = panel("SSPanel2");
    SSPanel8 = panel("SSPanel8");
    SSPanel7 = panel("SSPanel7");
    grid->addWidget(SSPanel5, 0, 0);
    grid->addWidget(SSPanel2, 0, 1);
    grid->addWidget(SSPanel8, 1, 0);
    grid->addWidget(SSPanel7, 1, 1);
    layout->addWidget(SSPanel6);

    pointLabel = new QLabel(this);
    pointLabel->setObjectName(QStringLiteral("pointLabel"));
    pointLabel->setTextFormat(Qt::PlainText);
    pointLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(pointLabel);

    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setMinimumHeight(44);
    Command1->setDefault(true);
    layout->addWidget(Command1);

    // The connector buttons lie outside the shown area of the window.
    for (std::size_t i = 0; i < connectorButtons.size(); ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(ConnectorButtonNames[i]));
        b->setVisible(false);
        const int type = ConnectorTypes[i];
        // These hidden buttons do nothing except store their connector type in the settings when
        // clicked.
        connect(b, &QPushButton::clicked, this, [type] { settings()[S::connectorType] = static_cast<float>(type); });
        connectorButtons[i] = b;
    }

    // Each panel button advances its setting and then calls showPanels(), so the caption always
    // matches the stored value.
    connect(SSPanel5, &QPushButton::clicked, this, [this] {
        CycleConversionVoiceCount();
        showPanels();
    });
    connect(SSPanel2, &QPushButton::clicked, this, [this] {
        CycleConversionTargetVoice();
        showPanels();
    });
    connect(SSPanel8, &QPushButton::clicked, this, [this] {
        CycleConversionSpacing();
        showPanels();
    });
    connect(SSPanel7, &QPushButton::clicked, this, [this] { pickConnectionPoint(); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // Command1 records started_ first. close() then reaches done() and unload(), which pass
        // that result to the closed callback.
        wxpzhn();
        close();
    });
    connect(qca12, &QAction::triggered, this, [this] { chooseKey(); });
    load();
}

void ConversionDialog::load()
{
    const WindowTexts texts = SetTextsJianpuConversion();
    ApplyWindowTexts(this, texts);
    // The menu action takes its text from the text entry named "qca12". If there is no such entry,
    // it keeps its empty text.
    for (const ControlText& c : texts.controls)
        if (std::string_view(c.control) == "qca12")
            qca12->setText(c.text);
    LoadConversionSettings();
    showPanels();
    adjustSize();
    CentreOnScreen(this);
}

void ConversionDialog::showPanels()
{
    const SettingsArray& s = settings();
    const QString count = ConversionVoiceCountCaption(s.whole(S::convVoiceCountIndex));
    // An empty voice-count caption leaves the previous caption in place rather than blanking the
    // button.
    if (!count.isEmpty())
        SSPanel5->setText(count);
    SSPanel2->setText(ConversionTargetVoiceCaption(s.whole(S::convTargetVoice)));
    SSPanel8->setText(ConversionSpacingCaption(s.whole(S::conversionSpacing)));
    QStringList info;
    // The row is shown one-based and the column as stored. For example, pickedPoint3 = 4 and
    // pickedPoint1 = 7 give row 5, column 7.
    if (hasPoint_)
        info << QStringLiteral("连接点：第%1行，第%2列")
                    .arg(s.whole(S::pickedPoint3) + 1)
                    .arg(s.whole(S::pickedPoint1));
    if (chosenKey_)
        info << QStringLiteral("调性：%1").arg(keyName(*chosenKey_));
    pointLabel->setText(info.join(QStringLiteral("    ")));
    // The label is hidden when neither a connection point nor a key has been chosen.
    pointLabel->setVisible(!info.isEmpty());
}

bool ConversionDialog::wxpzhn()
{
    // chosenKey_ stays empty unless chooseKey() ran, so the conversion may start without a chosen
    // key.
    started_ = StartNumberedConversion(chosenKey_);
    return started_;
}

void ConversionDialog::help1()
{
    ShowConversionHelp(this);
}

void ConversionDialog::chooseKey()
{
    SettingsArray& s = settings();
    // The key dialog is told which caller it serves before it opens. After the modal dialog
    // returns, whatever transcriptionKey then holds becomes the chosen key.
    s[S::keyDialogTarget] = 1;
    ShowKeySelectDialog(this);
    chosenKey_ = static_cast<int>(s.whole(S::transcriptionKey));
    showPanels();
}

void ConversionDialog::pickConnectionPoint()
{
    SettingsArray& s = settings();
    // The connector type is reset before the score is shown for picking.
    s[S::connectorType] = 0;
    hide();
    s[S::connectPointsMode] = 1;
    s[S::pageRepainted] = 1;
    picking_ = true;
    // The same interface lock as playback is used, so the score stays clickable while the commands
    // and menus are disabled.
    LockUiForPlayback();
    ShowStatusText(PickPointStatus);
    s[S::playMode] = 0;
    callService(conversionDialogHooks().showMainWindow);
    RequestRedraw();
}

void ConversionDialog::pointPicked()
{
    picking_ = false;
    hasPoint_ = true;
    show();
    raise();
    activateWindow();
    // The main window is hidden only when the hook exists. The flag makes unload() bring the main
    // window back.
    if (conversionDialogHooks().hideMainWindow) {
        conversionDialogHooks().hideMainWindow();
        hidMainWindow_ = true;
    }
    // This is a full unlock, not a pause unlock, so the menus come back as well; the transport
    // buttons are then set to their idle state.
    UnlockUiAfterPlayback();
    ShowTransportButtonsIdle();
    ShowStatusText(WelcomeStatus);
    // load() recomputes the captions, which now include the picked point.
    load();
    settings()[S::pageRepainted] = 1;
}

void ConversionDialog::done(int result)
{
    // Every close path, whether accept, reject or close(), goes through done(), so unload() always
    // runs before the base class finishes.
    unload();
    QDialog::done(result);
}

void ConversionDialog::unload()
{
    // The flag makes a second done() do nothing, so the callback fires once.
    if (unloaded_)
        return;
    unloaded_ = true;
    // A later open makes a new dialog, even before this one is deleted.
    if (processState<OpenConversionDialog>().dialog == this)
        processState<OpenConversionDialog>().dialog = nullptr;
    settings()[S::connectPointsMode] = 0;
    if (picking_) {
        picking_ = false;
        // Closing during picking would otherwise leave the interface locked.
        UnlockUiAfterPlayback();
    }
    // The picked cell hid the main window: it comes back with the keyboard.
    if (hidMainWindow_)
        callService(conversionDialogHooks().showMainWindow);
    if (closed) {
        // The callback is moved out and cleared before it is called, so it runs only once even if
        // it reopens the dialog.
        auto tell = std::move(closed);
        closed = nullptr;
        tell(started_);
    }
}

void ConversionDialog::backgroundClick()
{
    // Whether a press counts is left to ConversionBackgroundClick(), which gets the current time;
    // the help shows only when it returns true.
    if (ConversionBackgroundClick(nowMs()))
        help1();
}

void ConversionDialog::mousePressEvent(QMouseEvent* e)
{
    backgroundClick();
    // The base handler still runs after the check.
    QDialog::mousePressEvent(e);
}

void ConversionDialog::mouseDoubleClickEvent(QMouseEvent* e)
{
    backgroundClick();
    QDialog::mouseDoubleClickEvent(e);
}

ConversionDialog* conversionDialog()
{
    return processState<OpenConversionDialog>().dialog.data();
}

ConversionDialog* ShowConversionDialog(std::function<void(bool started)> closed)
{
    QPointer<ConversionDialog>& open = processState<OpenConversionDialog>().dialog;
    if (!open) {
        // Delete-on-close lets the QPointer clear itself, and the next call then builds a fresh
        // dialog.
        open = new ConversionDialog(parentWindow());
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Reusing an open dialog replaces its earlier callback, so that callback is never called.
    open->closed = std::move(closed);
    open->show();
    open->raise();
    open->activateWindow();
    return open.data();
}

void ShowPickedPointInConversionDialog()
{
    // A point reaches the dialog only while it is waiting for one, meaning pickConnectionPoint()
    // ran and no unload has happened since.
    if (ConversionDialog* dialog = conversionDialog(); dialog && dialog->picking()) {
        dialog->pointPicked();
        return;
    }
    // No dialog waits for the cell: end the mode rather than keep every
    // click on the score swallowed.
    settings()[S::connectPointsMode] = 0;
    // The unlock runs only when the interface is locked.
    if (UiLockedForPlayback())
        UnlockUiAfterPlayback();
    ShowStatusText(WelcomeStatus);
}

void ShowConversionHelp(QWidget* parent)
{
    QDialog help(parent);
    help.setObjectName(QStringLiteral("Form5"));
    help.setWindowTitle(QStringLiteral("简谱转换说明"));
    auto* layout = new QVBoxLayout(&help);
    auto* text = new QLabel(&help);
    text->setObjectName(QStringLiteral("helpText"));
    text->setTextFormat(Qt::PlainText);
    text->setText(QStringLiteral("在电子琴上演奏的音符按简谱记入乐谱。\n"
                                 "声部数目：开始转换时乐谱改为这个声部数目。\n"
                                 "第几声部、转换空隔：所作的选择下次打开时仍然显示。\n"
                                 "指定连接点：在乐谱上点选一个位置。\n"
                                 "选择调性：按所选的调记谱。\n"
                                 "按“开 始 转 换”后回到电子琴，演奏即可记谱。"));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &help);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &help, &QDialog::accept);
    layout->addWidget(buttons);
    // The help dialog is a local object: exec() blocks until it is dismissed, and the dialog is
    // destroyed when the function returns.
    help.setModal(true);
    help.exec();
}

}  // namespace sonorel
