/*
 * Builds the electronic keyboard dialog and connects it to a KeyboardPlayer that runs on the
 * window's own Scheduler. Sliders, captions and buttons are placed from design tables in twips,
 * and menus are built empty; every slider then reaches sliderChanged, and every button and menu
 * item reaches runItem under its object name. Key presses, key releases and key-widget presses go
 * to the player, while recordings are saved and opened through chooseFile. loadWindow must run
 * before exec: it applies texts, reads the settings into the controls and starts the player.
 * unloadWindow stops the player and saves the settings once, on close or on destruction, and
 * RunKeyboardWindow keeps the window alive while it is hidden for the conversion.
 */
#include "instruments/keyboard_window.h"

#include "model/keyboard_window_hooks.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "instruments/keyboard_files.h"
#include "instruments/keyboard_keys.h"
#include "instruments/keyboard_keys_widget.h"
#include "instruments/keyboard_player.h"
#include "instruments/keyboard_services.h"
#include "instruments/live_entry_hooks.h"
#include "instruments/piano_file.h"
#include "model/background_picture.h"
#include "model/cell_ops.h"
#include "model/keyboard_defaults.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "platform/current_midi_out.h"
#include "platform/file_places.h"
#include "platform/key_codes.h"
#include "platform/message_box.h"
#include "platform/scheduler.h"
#include "uitext/keyboard_texts.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// The design tables give sizes and positions in twips; px divides by this, so a slider at 870
// twips lands at x = 58 px.
constexpr int Twips = 15;
// The line the conversion writes into (a field with no name of its own elsewhere).
constexpr int transcriptionLineField = 785;
// Shown by runItem for names it has no branch for, and when a needed hook is empty.
constexpr const char* NotProvided = "该功能尚未提供。";
constexpr const char* PianoFilter = "Piano Files (*.pan)";
// Put in front of the error text that SAVEPIANO returns, in both save paths.
const std::string PianoSaveFailed = "演奏文件无法保存：";

// Integer division truncates: 1035 twips gives 69 px, and 245 twips gives 16 px, not 16.33.
int px(int twips)
{
    return twips / Twips;
}

// Reads a settings field through settings().whole and narrows it to int for slider values and
// comparisons.
int whole(long long field)
{
    return static_cast<int>(settings().whole(field));
}

// A caption label that reports clicks and double clicks.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Either callback may be empty, and the handlers then do nothing. Any mouse button counts, and
    // the event is not passed on to QLabel.
    std::function<void()> clicked, doubleClicked;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (clicked)
            clicked();
    }
    void mouseDoubleClickEvent(QMouseEvent*) override
    {
        if (doubleClicked)
            doubleClicked();
    }
};

// One horizontal slider, with its caption above and its value label below, all at x = left; design
// is the starting value and largeStep the page step.
struct SliderDesign {
    const char* name;
    int caption;     // Label1 member
    int valueLabel;  // Label2 member
    int minimum, maximum, design, largeStep, left;
};

// The caption and value-label indices differ from the slider number for HScroll11 (Label1(11),
// Label2(6)) and HScroll6 (Label1(6), Label2(7)); sliderChanged relies on these value-label names.
constexpr SliderDesign sliderDesigns[] = {
    {"HScroll0", 0, 0, 0, 127, 0, 1, 870},       {"HScroll1", 1, 1, -3, 3, 0, 1, 2040},
    {"HScroll2", 2, 2, -12, 12, 0, 1, 3255},     {"HScroll3", 3, 3, 1, 4, 1, 1, 4440},
    {"HScroll4", 4, 4, 1, 4, 4, 1, 5610},        {"HScroll5", 5, 5, 0, 127, 64, 10, 6795},
    {"HScroll11", 11, 6, 20, 500, 72, 10, 7995}, {"HScroll6", 6, 7, 20, 127, 120, 10, 9165},
};

struct ButtonDesign {
    const char* name;
    int left;
};

// All buttons sit in one row at y = 1140 twips, each 1200 twips wide.
constexpr ButtonDesign buttonDesigns[] = {
    {"Command5", 1170}, {"Command7", 2730}, {"Command1", 4290},
    {"Command4", 5850}, {"Command6", 7410}, {"Command9", 8940},
};

// Builds names such as Label1(0) or kbdzq(3), used as object names and as keys of the name maps;
// runItem reads the single digit back by position.
std::string labelName(const char* base, int i)
{
    return std::string(base) + "(" + std::to_string(i) + ")";
}

// A scripted chooseFile answers in place of any dialog, and its result is returned as it is. Only
// a cancelled Qt dialog (empty path) becomes nullopt. The save dialog does not confirm
// overwriting, because saveRecordingAs asks itself, and the open dialog ignores proposedName.
std::optional<std::string> chooseFile(QWidget* parent, const KeyboardFileRequest& request)
{
    if (const auto& choose = keyboardServices().chooseFile)
        return choose(request);
    QString title = QString::fromStdString(request.title), filter = QString::fromStdString(request.filter);
    QString proposed = QString::fromStdString(request.proposedName);
    QString path = request.save ? QFileDialog::getSaveFileName(parent, title, proposed, filter, nullptr,
                                                               QFileDialog::DontConfirmOverwrite)
                                : QFileDialog::getOpenFileName(parent, title, {}, filter);
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

}  // namespace

// scheduler_ is created before player_ because the player keeps a reference to it. The view
// callbacks capture this, so they must not outlive the window.
KeyboardWindow::KeyboardWindow(QWidget* parent, bool timingThread)
    : QDialog(parent), scheduler_(std::make_unique<Scheduler>()),
      player_(std::make_unique<KeyboardPlayer>(*scheduler_))
{
    setObjectName("FORMDZQ");
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowMaximizeButtonHint &
                   ~Qt::WindowContextHelpButtonHint);
    buildControls();
    buildMenus();
    KeyboardPlayer::View view;
    view.showLit = [this](int key, bool lit) { keys_->setLit(key, lit); };
    // A replay that ends by itself leaves the same state as a replay that could not start:
    // controls back on, caption 钢琴重奏.
    view.replayEnded = [this] {
        truecon();
        button("Command6")->setText(QStringLiteral("钢琴重奏"));
    };
    // The queued invokeMethod on this makes the function run later from the event loop of the
    // window's thread, not on the scheduler's thread that posted it.
    view.post = [this](std::function<void()> f) { QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection); };
    player_->setView(std::move(view));
    // The scheduler's thread starts only after the player has its view.
    if (timingThread)
        scheduler_->start();
}

// unloadWindow is guarded by unloaded_, so after a close it does nothing here. The player is
// destroyed while the scheduler it refers to still exists, and only then is the scheduler stopped.
KeyboardWindow::~KeyboardWindow()
{
    unloadWindow();
    player_.reset();
    scheduler_->stop();
}

void KeyboardWindow::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);
    face_ = new QWidget(this);
    face_->setObjectName("face");
    // Fixed face: 11355 twips gives 757 px wide; (2130 + 1545) twips gives 245 px, plus 10, so 255
    // px high. The keys start at y = 142 px.
    face_->setFixedSize(px(11355), px(2130 + 1545) + 10);
    face_->setAutoFillBackground(true);
    layout->addWidget(face_);

    for (const SliderDesign& design : sliderDesigns) {
        auto* caption = new ClickLabel(face_);
        std::string captionName = labelName("Label1", design.caption);
        caption->setObjectName(QString::fromStdString(captionName));
        caption->setGeometry(px(design.left), px(120), px(1035), px(240));
        caption->setAlignment(Qt::AlignCenter);
        // Only Label1(0) reacts to a single click. Like the double click, it is refused while a
        // replay runs.
        if (design.caption == 0)
            caption->clicked = [this] {
                if (!settings().isOne(S::replayRunning))
                    switchDrumMode();
            };
        // A double click on any caption switches the drum mode (so on Label1(0) twice).
        caption->doubleClicked = [this] {
            if (!settings().isOne(S::replayRunning))
                switchDrumMode();
        };
        labels_[captionName] = caption;

        auto* bar = new QScrollBar(Qt::Horizontal, face_);
        bar->setObjectName(design.name);
        // All sliders share one row: y = 360 twips, 345 twips high.
        bar->setGeometry(px(design.left), px(360), px(1035), px(345));
        bar->setRange(design.minimum, design.maximum);
        // The value is set before the connect below, so the design value triggers no sliderChanged
        // and nothing reaches the player here.
        bar->setValue(design.design);
        bar->setPageStep(design.largeStep);
        // Without focus, the sliders leave arrow and other keys to the window's keyPressEvent,
        // where they are played.
        bar->setFocusPolicy(Qt::NoFocus);
        std::string name = design.name;
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this, name](int v) { sliderChanged(name, v); });
        sliders_[name] = bar;

        auto* value = new QLabel(face_);
        std::string valueName = labelName("Label2", design.valueLabel);
        value->setObjectName(QString::fromStdString(valueName));
        value->setGeometry(px(design.left), px(720), px(1035), px(285));
        value->setAlignment(Qt::AlignCenter);
        value->setText(QString::number(design.design));
        labels_[valueName] = value;
    }
    for (const ButtonDesign& design : buttonDesigns) {
        // No focus and no auto-default: no button takes keystrokes or becomes the dialog's default
        // for Enter.
        auto* b = new QPushButton(face_);
        b->setObjectName(design.name);
        b->setGeometry(px(design.left), px(1140), px(1200), px(405));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        std::string name = design.name;
        QObject::connect(b, &QPushButton::clicked, this, [this, name] { runItem(name); });
        buttons_[name] = b;
    }
    // Command2 (转换乐谱) stays hidden.
    auto* hidden = new QPushButton(face_);
    hidden->setObjectName("Command2");
    hidden->setVisible(false);
    buttons_["Command2"] = hidden;

    keys_ = new KeyboardKeysWidget(face_);
    keys_->move(px(720), px(2130));
    // keepPressed returns true while customLayoutMode is one; the widget asks it on its own.
    keys_->pressed = [this](int key) { player_->mousePress(key); };
    keys_->keepPressed = [] { return settings().isOne(S::customLayoutMode); };
    // The dialog takes the keyboard focus, since every child control refuses it.
    setFocusPolicy(Qt::StrongFocus);
}

void KeyboardWindow::buildMenus()
{
    // Menus are also entered in actions_ under their menuAction, so menuItem("A1") can enable or
    // disable a whole menu.
    auto addMenu = [this](QMenu* parent, const char* name) {
        QMenu* m = parent ? parent->addMenu(QString()) : menuBar_->addMenu(QString());
        m->setObjectName(name);
        menus_[name] = m;
        actions_[name] = m->menuAction();
        return m;
    };
    // Entries start with empty text, and applyTexts fills them in later by object name. Each
    // triggered signal goes to runItem with the entry's name.
    auto addItem = [this](QMenu* parent, const char* name, const char* shortcut = nullptr, bool checkable = false) {
        QAction* a = parent ? parent->addAction(QString()) : menuBar_->addAction(QString());
        a->setObjectName(name);
        if (shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        a->setCheckable(checkable);
        std::string n = name;
        QObject::connect(a, &QAction::triggered, this, [this, n] { runItem(n); });
        actions_[name] = a;
        return a;
    };
    QMenu* a1 = addMenu(nullptr, "A1");
    addItem(a1, "CXJL", "Ctrl+N");
    addItem(a1, "HYJQ", "Ctrl+O");
    addItem(a1, "GQCP", "Ctrl+S");
    addItem(a1, "CXWJDZQ");
    // Hidden and disabled, so neither the item nor its Ctrl+C shortcut triggers.
    QAction* convert = addItem(a1, "ZHWXP", "Ctrl+C");
    convert->setVisible(false);
    convert->setEnabled(false);
    QMenu* recent = addMenu(a1, "zjqmdzq");
    // Five recent-file entries, kbdzq(0) to kbdzq(4); refreshRecentItems sets their captions.
    for (int i = 0; i < 5; ++i) {
        std::string name = labelName("kbdzq", i);
        QAction* a = recent->addAction(QString());
        a->setObjectName(QString::fromStdString(name));
        QObject::connect(a, &QAction::triggered, this, [this, name] { runItem(name); });
        actions_[name] = a;
    }
    addItem(a1, "TCXTDZQ");
    QMenu* a2 = addMenu(nullptr, "A2");
    addItem(a2, "ZDYJP", nullptr, true);
    addItem(a2, "zdycp2");
    addItem(a2, "zdycp");
    addItem(a2, "BJYSDZ")->setVisible(false);
    addItem(a2, "QMSZ")->setVisible(false);
    QMenu* advanced = addMenu(a2, "xxtssz");
    // BZSZ(0) to BZSZ(3); runItem turns index i into pattern i + 1.
    for (int i = 0; i < 4; ++i) {
        std::string name = labelName("BZSZ", i);
        QAction* a = advanced->addAction(QString());
        a->setObjectName(QString::fromStdString(name));
        QObject::connect(a, &QAction::triggered, this, [this, name] { runItem(name); });
        actions_[name] = a;
    }
    addItem(advanced, "YZSBZLD", nullptr, true)->setChecked(true);
    QMenu* modes = addMenu(a2, "YZFS");
    // FS0 and FS1 are not in an exclusive group. Clicking the checked one unchecks it first, and
    // markSoundMode then checks it again from the setting.
    addItem(modes, "FS0", nullptr, true)->setChecked(true);
    addItem(modes, "FS1", nullptr, true);
    addItem(a2, "YDyd");
    addItem(a2, "BCSZ", nullptr, true)->setChecked(true);
    // BZXX sits directly on the menu bar as an action, not as a menu.
    addItem(nullptr, "BZXX");
}

// Each text goes to the first match among actions, buttons and labels; names with no control are
// ignored. Menu texts double every & so it shows as a character instead of a mnemonic.
void KeyboardWindow::applyTexts()
{
    WindowTexts texts = SetTextsKeyboard();
    setWindowTitle(texts.caption);
    for (const ControlText& c : texts.controls) {
        std::string name = c.control;
        if (auto a = actions_.find(name); a != actions_.end())
            a->second->setText(QString(c.text).replace("&", "&&"));
        else if (auto b = buttons_.find(name); b != buttons_.end())
            b->second->setText(c.text);
        else if (auto l = labels_.find(name); l != labels_.end())
            l->second->setText(c.text);
    }
}

// These lookups return nullptr for unknown names, and the callers here dereference the result, so
// every name must be one registered in buildControls or buildMenus.
QAction* KeyboardWindow::menuItem(const std::string& name) const
{
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QAbstractButton* KeyboardWindow::button(const std::string& name) const
{
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : it->second;
}

QScrollBar* KeyboardWindow::slider(const std::string& name) const
{
    auto it = sliders_.find(name);
    return it == sliders_.end() ? nullptr : it->second;
}

QLabel* KeyboardWindow::label(const std::string& name) const
{
    auto it = labels_.find(name);
    return it == labels_.end() ? nullptr : it->second;
}

void KeyboardWindow::loadWindow()
{
    // Order matters: texts and file lists first, then the stored settings, then the controls set
    // from them, and only then the player with its beat clock.
    applyTexts();
    loadfilelistdzq();
    refreshRecentItems();
    loadinidzq();
    initdzq();
    // The layout the layout slider shows.
    LoadKeyLayout(whole(S::keyboardLayout));
    player_->load();
    LiveEntryHooks& hooks = liveEntryHooks();
    // IsStaffLine(0, 0, 0) chooses between the staff and the numbered entry hook. If the chosen
    // hook is empty, no entry begins and the tempo is left alone.
    auto& begin = IsStaffLine(0, 0, 0) ? hooks.beginStaffInput : hooks.beginJianpuInput;
    if (begin) {
        begin();
        // The entry may set keyboardTempo to the score's tempo: the slider,
        // the beat and the value saved on closing follow it.
        slider("HScroll11")->setValue(std::clamp(whole(S::keyboardTempo), 20, 500));
    }
}

// Each setValue below that changes a slider passes through sliderChanged to the player. A value
// equal to the current one sends nothing, which is why some steps are repeated by hand.
void KeyboardWindow::initdzq()
{
    SettingsArray& s = settings();
    s[S::beatCounter] = 0;
    keys_->raiseAll();
    QScrollBar* program = slider("HScroll0");
    // In drum mode the slider shows the drum note and no program change is sent.
    if (whole(S::sliderEditsDrumNote) != 0) {
        program->setValue(whole(S::accompanimentDrumNote));
    } else {
        program->setValue(whole(S::melodyProgram));
        // Called directly because setValue is silent when the program already equals the slider
        // value, and the program change must still go out.
        sliderChanged("HScroll0", program->value());  // sends the program change
    }
    // keyboardOctaveShift is kept in semitones, and the octave slider shows it divided by 12: a
    // shift of 24 shows 2.
    slider("HScroll1")->setValue(static_cast<int>(roundEven(s[S::keyboardOctaveShift] / 12.0)));
    slider("HScroll2")->setValue(whole(S::keyboardTranspose));
    slider("HScroll3")->setValue(whole(S::keyboardLayout));
    slider("HScroll4")->setValue(whole(S::accompanimentBeatType));
    slider("HScroll5")->setValue(whole(S::keyboardPan));
    slider("HScroll6")->setValue(whole(S::keyboardVolume));
    slider("HScroll11")->setValue(whole(S::keyboardTempo));
    // All value labels are rewritten from the sliders, because silent setValue calls leave them
    // showing older numbers.
    for (const SliderDesign& design : sliderDesigns)
        label(labelName("Label2", design.valueLabel))->setText(QString::number(slider(design.name)->value()));
    applyColour();
    // The caption names the action the button will take: 伴奏开启 while accompaniment is off.
    button("Command7")->setText(s.isOne(S::accompanimentOff) ? QStringLiteral("伴奏开启") : QStringLiteral("伴奏关闭"));
    menuItem("YZSBZLD")->setChecked(whole(S::velocityIgnoresBeat) == 0);
    markSoundMode();
    menuItem("BCSZ")->setChecked(whole(S::keyboardSettingsDirty) == 0);
    menuItem("ZDYJP")->setChecked(s.isOne(S::customLayoutMode));
}

void KeyboardWindow::applyColour()
{
    const KeyboardWindowValues& v = keyboardWindowValues();
    // windowColour is packed with red in the low byte: 0x0000FF gives red 255, and 0xFF0000 gives
    // blue 255.
    QColor colour(v.windowColour & 0xFF, (v.windowColour >> 8) & 0xFF, (v.windowColour >> 16) & 0xFF);
    QPalette pal = face_->palette();
    pal.setColor(QPalette::Window, colour);
    // A picture that reads, scaled to the face size, replaces the colour brush; an unreadable
    // picture leaves the colour.
    if (!v.picturePath.empty()) {
        const QImage picture = ReadBackgroundPicture(v.picturePath);
        if (!picture.isNull())
            pal.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(picture).scaled(face_->size())));
    }
    face_->setPalette(pal);
}

void KeyboardWindow::markSoundMode()
{
    // Any value other than 1 counts as mode 0, so exactly one of the two items ends up checked.
    bool one = whole(S::keyboardSoundMode) == 1;
    menuItem("FS1")->setChecked(one);
    menuItem("FS0")->setChecked(!one);
}

void KeyboardWindow::refreshRecentItems()
{
    for (int k = 0; k < 5; ++k)
        menuItem(labelName("kbdzq", k))->setText(QString::fromStdString(keyboardRecentCaption(k)).replace("&", "&&"));
}

// Each slider's value goes to its player call and to its Label2 value label; names not in the list
// are ignored.
void KeyboardWindow::sliderChanged(const std::string& name, int value)
{
    QString text = QString::number(value);
    if (name == "HScroll0") {
        player_->programSlider(value);
        label("Label2(0)")->setText(text);
    } else if (name == "HScroll1") {
        player_->octaveSlider(value);
        label("Label2(1)")->setText(text);
    } else if (name == "HScroll2") {
        player_->transposeSlider(value);
        label("Label2(2)")->setText(text);
    } else if (name == "HScroll3") {
        label("Label2(3)")->setText(text);
        player_->layoutSlider(value);
    } else if (name == "HScroll4") {
        player_->patternSlider(value);
        label("Label2(4)")->setText(text);
    } else if (name == "HScroll5") {
        player_->panSlider(value);
        label("Label2(5)")->setText(text);
    } else if (name == "HScroll11") {
        player_->tempoSlider(value);
        label("Label2(6)")->setText(text);
    } else if (name == "HScroll6") {
        player_->volumeSlider(value);
        label("Label2(7)")->setText(text);
    }
}

void KeyboardWindow::switchDrumMode()
{
    SettingsArray& s = settings();
    // fabs(x - 1) toggles the flag: 0 becomes 1, and 1 becomes 0.
    s[S::sliderEditsDrumNote] = std::fabs(s[S::sliderEditsDrumNote] - 1);
    if (whole(S::sliderEditsDrumNote) != 0) {
        // The valueChanged that follows reaches programSlider, which edits the drum note while
        // this mode is on.
        slider("HScroll0")->setValue(whole(S::accompanimentDrumNote));
        label("Label1(0)")->setText(QStringLiteral("伴奏音色"));
    } else {
        slider("HScroll0")->setValue(whole(S::melodyProgram));
        label("Label1(0)")->setText(QStringLiteral("音色选择"));
    }
    // Set by hand because setValue stays silent when the drum note and the program are equal.
    label("Label2(0)")->setText(QString::number(slider("HScroll0")->value()));
}

// Command6 (the replay toggle) and Command9 (close) stay enabled, so a replay can still be
// stopped. A close is refused in closeEvent while the replay runs.
void KeyboardWindow::falsecon()
{
    for (const char* m : {"A1", "A2"})
        menuItem(m)->setEnabled(false);
    for (auto& [name, bar] : sliders_)
        bar->setEnabled(false);
    for (const char* b : {"Command1", "Command2", "Command4", "Command5", "Command7"})
        button(b)->setEnabled(false);
    keys_->setEnabled(false);
}

void KeyboardWindow::truecon()
{
    for (const char* m : {"A1", "A2"})
        menuItem(m)->setEnabled(true);
    for (auto& [name, bar] : sliders_)
        bar->setEnabled(true);
    for (const char* b : {"Command1", "Command2", "Command4", "Command5", "Command7"})
        button(b)->setEnabled(true);
    keys_->setEnabled(true);
}

void KeyboardWindow::DOERROR(const std::string& text)
{
    // An exclamation box with only an OK button and an empty title.
    messageBox(text, BoxStyle::okOnly + BoxStyle::exclamation, "");
}

void KeyboardWindow::keyDownCode(int code)
{
    player_->keyDown(code);
    // Only ever checks ZDYJP here; runItem is where it is unchecked.
    if (settings().isOne(S::customLayoutMode))
        menuItem("ZDYJP")->setChecked(true);
}

void KeyboardWindow::keyUpCode(int code)
{
    player_->keyUp(code);
}

void KeyboardWindow::keyPressEvent(QKeyEvent* e)
{
    // Ctrl and Alt combinations go to QDialog's own handling and are never played.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QDialog::keyPressEvent(e);
        return;
    }
    int code = KeyCodeForKeyEvent(*e);
    // A press with the time stamp of a release still waiting is the
    // system's auto-repeat: the key never went up.
    if (auto it = pendingReleases_.find(code); it != pendingReleases_.end() && it->second == e->timestamp())
        pendingReleases_.erase(it);
    // Code 0 is a key with no mapping: it is not played, but it is still accepted.
    if (code != 0) {
        pressedKeys_.insert(code);
        keyDownCode(code);
    }
    e->accept();
}

void KeyboardWindow::keyReleaseEvent(QKeyEvent* e)
{
    // Releases the system marks as auto-repeat are dropped outright, so only unmarked ones reach
    // the timer below.
    if (e->isAutoRepeat()) {
        e->accept();
        return;
    }
    int code = KeyCodeForKeyEvent(*e);
    // A release with no press seen here, such as a key already held when the window opened, is
    // swallowed.
    if (pressedKeys_.erase(code) == 0) {
        e->accept();
        return;
    }
    // Auto-repeat comes as a release and a press with one time stamp; where
    // the system does not mark it, the release waits a moment for its press.
    const auto stamp = e->timestamp();
    pendingReleases_[code] = stamp;
    // The timer sends the release only if the entry still holds this stamp. A repeat press erases
    // it, and a later release replaces the stamp, which leaves this older timer with nothing to
    // do.
    QTimer::singleShot(ReleaseWaitMs, this, [this, code, stamp] {
        auto it = pendingReleases_.find(code);
        if (it == pendingReleases_.end() || it->second != stamp)
            return;
        pendingReleases_.erase(it);
        keyUpCode(code);
    });
    e->accept();
}

void KeyboardWindow::reject()
{
    // Esc is a key like any other here; the window closes through its button and menu.
}

void KeyboardWindow::closeEvent(QCloseEvent* e)
{
    // The close is refused while a replay runs.
    if (settings().isOne(S::replayRunning)) {
        e->ignore();
        return;
    }
    // Clearing liveKeyboardInput ends the entry that a started conversion switched on.
    settings()[S::liveKeyboardInput] = 0;
    unloadWindow();
    e->accept();
    // done ends exec and emits finished, which the waiting loop in RunKeyboardWindow needs.
    done(QDialog::Accepted);
}

void KeyboardWindow::unloadWindow()
{
    // Runs once, from closeEvent or from the destructor, whichever comes first.
    if (unloaded_)
        return;
    unloaded_ = true;
    player_->unload();
    // Settings are saved only while keyboardSettingsDirty is 0, the state in which the BCSZ item
    // is checked.
    if (whole(S::keyboardSettingsDirty) == 0) {
        std::string error;
        if (!saveinidzq(&error))
            DOERROR("电子琴设置无法保存：" + error);
    }
    // Pan goes back to the centre, 64, on all channels before the output is silenced.
    KeyboardPlayer::sendPanAll(64);
    midiOut().silence();
}

// Button and menu names that share a job share a branch, such as Command1 and GQCP for saving.
void KeyboardWindow::runItem(const std::string& name)
{
    SettingsArray& s = settings();
    if (name == "Command9" || name == "TCXTDZQ") {
        close();
    } else if (name == "Command5") {
        player_->clearSound();
    } else if (name == "Command7") {
        player_->toggleAccompaniment();
        button("Command7")->setText(s.isOne(S::accompanimentOff) ? QStringLiteral("伴奏开启")
                                                                  : QStringLiteral("伴奏关闭"));
    } else if (name == "Command1" || name == "GQCP") {
        saveRecording();
    } else if (name == "CXWJDZQ") {
        saveRecordingAs();
    } else if (name == "Command4" || name == "HYJQ") {
        openRecording();
    } else if (name == "Command6") {
        replayClicked();
    } else if (name == "CXJL") {
        newRecording();
    } else if (name.rfind("kbdzq(", 0) == 0) {
        // kbdzq( is six characters, so the digit sits at index 6; kbdzq(3) opens recent entry 3
        // unless that caption is empty.
        std::string caption = keyboardRecentCaption(name[6] - '0');
        if (!recentCaptionIsEmpty(caption))
            openPianoFile(caption);
    } else if (name == "ZDYJP") {
        // The checkable action has already toggled its own check; it is reset from the mode, so it
        // follows the player's state, not the click.
        player_->toggleAssignment();
        bool on = s.isOne(S::customLayoutMode);
        menuItem("ZDYJP")->setChecked(on);
        if (!on)
            keys_->raiseAll();
    } else if (name == "zdycp2" || name == "zdycp") {
        std::string error;
        // zdycp2 saves to layout 3, and zdycp to layout 4.
        if (!SaveKeyLayout(name == "zdycp2" ? 3 : 4, &error))
            DOERROR("键盘布局无法保存：" + error);
    } else if (name == "FS0" || name == "FS1") {
        s[S::keyboardSoundMode] = name == "FS1" ? 1.0f : 0.0f;
        markSoundMode();
    } else if (name == "YZSBZLD") {
        // The same 0/1 toggle as for drum mode. The item is checked when the flag is 0.
        s[S::velocityIgnoresBeat] = std::fabs(s[S::velocityIgnoresBeat] - 1);
        menuItem("YZSBZLD")->setChecked(whole(S::velocityIgnoresBeat) == 0);
    } else if (name == "BCSZ") {
        s[S::keyboardSettingsDirty] = std::fabs(s[S::keyboardSettingsDirty] - 1);
        menuItem("BCSZ")->setChecked(whole(S::keyboardSettingsDirty) == 0);
    } else if (name == "YDyd") {
        // After the defaults are written, initdzq shows them in the controls and sends them to the
        // player.
        SetKeyboardDefaults();
        initdzq();
    } else if (name.rfind("BZSZ(", 0) == 0) {
        // The digit follows BZSZ( at index 5: BZSZ(2) gives pattern type 3 with 4 beats, and only
        // BZSZ(0) gets 1 beat.
        int i = name[5] - '0';
        s[S::patternType] = static_cast<float>(i + 1);
        s[S::patternBeatCount] = i == 0 ? 1.0f : 4.0f;
        if (const auto& show = keyboardWindowHooks().showBeatVelocityDialog)
            show(i + 1);
        else
            messageBox(NotProvided, BoxStyle::okOnly + BoxStyle::information);
    } else if (name == "ZHWXP" || name == "Command2") {
        startConversion();
    } else if (name == "BZXX") {
        // Both an unreadable file and a failure to open it give the same no-help message.
        std::string help = programDataDir() + "/help/keyboard.html";
        if (!isReadableRegularFile(help) ||
            !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(help))))
            messageBox(messages().MsgNoHelp.toStdString());
    } else {
        messageBox(NotProvided, BoxStyle::okOnly + BoxStyle::information);
    }
}

// 转换简谱: the keyboard steps aside for the numbered-conversion settings
// and comes back when they close; a started conversion enters what is
// played from then on, until the window closes.
void KeyboardWindow::startConversion()
{
    const auto& openDialog = keyboardWindowHooks().showConversionDialog;
    // Without the hook, nothing is changed and the window stays shown.
    if (!openDialog) {
        messageBox(NotProvided, BoxStyle::okOnly + BoxStyle::information);
        return;
    }
    SettingsArray& s = settings();
    s[S::connectorType] = 0;
    s[transcriptionLineField] = 0;
    s[S::connectPointsMode] = 0;
    // The window is hidden, not closed, so exec returns but the window stays loaded.
    hide();
    QPointer<KeyboardWindow> self(this);
    // The QPointer and unloaded_ checks keep the callback from touching a window that has been
    // destroyed or has since closed.
    openDialog([self](bool started) {
        if (!self || self->unloaded_)
            return;
        if (started)
            settings()[S::liveKeyboardInput] = 1;
        self->show();
        self->raise();
        self->activateWindow();
    });
    settings()[S::pageRepainted] = 1;
}

void KeyboardWindow::replayClicked()
{
    QAbstractButton* replay = button("Command6");
    // A second click stops the replay and restores the controls and the 乐曲重奏 caption.
    if (player_->replaying()) {
        player_->stopReplay();
        truecon();
        replay->setText(QStringLiteral("乐曲重奏"));
        return;
    }
    falsecon();
    replay->setText(QStringLiteral("重奏停止"));
    // False means the message list was empty. The controls come back at once, with the same
    // caption a finished replay gets.
    if (!player_->startReplay()) {
        truecon();
        replay->setText(QStringLiteral("钢琴重奏"));
    }
}

void KeyboardWindow::newRecording()
{
    NewRecording();
    // Clearing the name makes the next save ask for a file name.
    pianoFileName_.clear();
}

void KeyboardWindow::saveRecording()
{
    // A recording with no name yet goes through the save-as path.
    if (pianoFileName_.empty()) {
        saveRecordingAs();
        return;
    }
    std::string error;
    if (!SAVEPIANO(pianoFileName_, &error))
        DOERROR(PianoSaveFailed + error);
}

void KeyboardWindow::saveRecordingAs()
{
    // The proposed name is used by the Qt save dialog and passed on to a scripted chooser.
    KeyboardFileRequest request{true, "永 记 旧 琴", PianoFilter, "example.pan"};
    std::optional<std::string> chosen = chooseFile(this, request);
    if (!chosen || chosen->empty())
        return;
    const std::string path = *chosen;
    // The dialog does not confirm overwriting, so the question is asked here, with No as the
    // default button.
    if (isReadableRegularFile(path)) {
        const MessageTexts& m = messages();
        int answer = messageBox(m.MsgFileExists.toStdString(),
                                BoxStyle::yesNo + BoxStyle::question + BoxStyle::defaultButton2,
                                m.TitleStoreFile.toStdString());
        if (answer != BoxAnswer::yes)
            return;  // declined: the file name stays as it was
    }
    std::string error;
    if (!SAVEPIANO(path, &error)) {
        DOERROR(PianoSaveFailed + error);
        return;
    }
    // The name is kept and remembered only after a successful save.
    pianoFileName_ = path;
    rememberPianoFile(path);
}

void KeyboardWindow::rememberPianoFile(const std::string& path)
{
    // A path already first in the recent list leaves the list untouched.
    if (path == keyboardRecentCaption(0))
        return;
    std::string error;
    // A failed list save is reported, but the menu is still refreshed.
    if (!savefilechange2(path, &error))
        DOERROR("电子琴最近文件列表无法保存：" + error);
    refreshRecentItems();
}

void KeyboardWindow::openRecording()
{
    // The Qt open dialog ignores the *.pan pattern given as proposedName; a scripted chooser
    // receives it.
    KeyboardFileRequest request{false, messages().TitleOpenOld.toStdString(), PianoFilter, "*.pan"};
    std::optional<std::string> chosen = chooseFile(this, request);
    if (!chosen || chosen->empty())
        return;
    openPianoFile(*chosen);
}

void KeyboardWindow::openPianoFile(const std::string& path)
{
    std::string error;
    // On failure the file name and the replay caption also stay as they were.
    if (!loadpiano(path, &error)) {
        DOERROR(error);  // the recording in memory stays
        return;
    }
    pianoFileName_ = path;
    // A loaded file gives the replay button its 乐曲重奏 caption again.
    button("Command6")->setText(QStringLiteral("乐曲重奏"));
    rememberPianoFile(path);
}

void RunKeyboardWindow(QWidget* parent)
{
    // The window lives on this stack frame, so it is destroyed, and unloadWindow is reached
    // through the destructor, only when this function returns.
    KeyboardWindow window(parent);
    window.loadWindow();
    window.exec();
    // Hidden for the numbered conversion rather than closed: wait for the close.
    while (!window.unloaded()) {
        // finished ends each pass, and the loop repeats until closeEvent or the destructor has
        // unloaded the window.
        QEventLoop loop;
        QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
        if (loop.exec() != 0)
            break;  // the application is ending
    }
}

}  // namespace sonorel
