#include "app/keyboard_entry_links.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <map>

#include "app/main_window.h"
#include "app/score_canvas.h"
#include "app/view_commands.h"
#include "commands/command_hooks.h"
#include "commands/input_mode_keys.h"
#include "commands/live_entry_keys.h"
#include "commands/popup_menu.h"
#include "edit/place_symbol.h"
#include "model/layout_coordinates.h"
#include "model/live_entry_state.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/tool_bar_keys.h"
#include "model/toolbar_model.h"
#include "model/view_hooks.h"
#include "platform/key_codes.h"

namespace sonorel {
namespace {

bool entryModeOn()
{
    const SettingsArray& s = settings();
    return liveEntryState().LiveInputOn == 1 || s.isOne(S::liveKeyboardInput) || s.isOne(S::midiKeyboardInput);
}

// A widget that takes typed text: its keys are its own.
bool takesText(const QWidget* w)
{
    if (!w)
        return false;
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
        qobject_cast<const QTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->isEditable();
    return false;
}

int shiftCode(Qt::KeyboardModifiers m)
{
    int shift = 0;
    if (m & Qt::ShiftModifier)
        shift |= 1;
    if (m & Qt::ControlModifier)
        shift |= 2;
    if (m & Qt::AltModifier)
        shift |= 4;
    return shift;
}

class KeyPreview : public QObject {
public:
    explicit KeyPreview(MainWindow* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Hide)
            windowHidden(watched);
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != window_)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Each key once: where it is delivered, not again as it passes up
        // to the parents of that widget.
        if (passing_.continuesAt(widget, *key)) {
            passing_.step = widget;
            return false;
        }
        const QPointer<QWidget> receiver = widget;
        passing_.start(widget, *key);
        const bool taken = handleKey(widget, *key);
        // Taken and accepted, the key goes no further: the next key here is
        // a new one, whatever its address. Left, it goes on to the parent as
        // this key, even if another key of the window came while it was
        // handled.
        if ((taken && key->isAccepted()) || !receiver)
            passing_ = {};
        else
            passing_.start(receiver, *key);
        return taken;
    }

private:
    // The key last delivered and the widget it has reached. Qt hands a key
    // a widget leaves alone to that widget's parent, step by step up to the
    // window, and the filter sees it at each step; a key at another widget
    // is a new key, even when the event object sits at the same address
    // (Qt builds each key event in the same place).
    struct Passing {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
        quint32 scanCode = 0;
        bool autoRepeat = false;
        QPointer<QWidget> step;

        void start(QWidget* widget, const QKeyEvent& e)
        {
            *this = {&e, e.type(), e.key(), e.modifiers(), e.timestamp(), e.nativeScanCode(), e.isAutoRepeat(), widget};
        }
        bool continuesAt(const QWidget* widget, const QKeyEvent& e) const
        {
            return &e == event && step && !step->isWindow() && widget == step->parentWidget() && e.type() == type &&
                   e.key() == key && e.modifiers() == modifiers && e.timestamp() == timestamp &&
                   e.nativeScanCode() == scanCode && e.isAutoRepeat() == autoRepeat;
        }
    };

    // A key of the window where it is first delivered: true when it is taken.
    bool handleKey(const QWidget* widget, const QKeyEvent& key)
    {
        if (takesText(widget))
            return false;
        const int code = KeyCodeForKeyEvent(key);
        if (code == 0)
            return false;
        const bool entry = entryModeOn();
        const int shift = shiftCode(key.modifiers());
        if (key.type() == QEvent::KeyPress) {
            heldShift_[code] = shift;
            FormKeyDown(code, shift);
            return entry;
        }
        if (key.isAutoRepeat())
            return entry;
        // A release counts with the modifiers its press had: Ctrl let go
        // before S still makes Ctrl+S, not S. A release whose press never
        // came here is the end of a key something else took (a menu shortcut,
        // a dialog's button): it is no key of the window's own.
        const auto held = heldShift_.find(code);
        if (held == heldShift_.end())
            return true;
        const int pressShift = held->second;
        heldShift_.erase(held);
        FormKeyUp(code, shift | pressShift);
        return true;
    }

    // A dialog of the window closed: the keys go back to the window. A
    // window manager does that itself; without one (a bare X server) no
    // window would be active any more and no menu shortcut would work.
    void windowHidden(QObject* watched)
    {
        auto* hidden = qobject_cast<QWidget*>(watched);
        if (!hidden || !hidden->isWindow() || hidden == window_)
            return;
        const QWidget* owner = hidden->parentWidget();
        while (owner && owner != window_)
            owner = owner->parentWidget();
        if (!owner)
            return;
        QTimer::singleShot(0, window_, [window = window_] {
            const QWidget* active = QApplication::activeWindow();
            if (window->isVisible() && !QApplication::activeModalWidget() && !QApplication::activePopupWidget() &&
                (!active || !active->isVisible()))
                window->activateWindow();
        });
    }

    MainWindow* window_;
    Passing passing_;
    // The keys pressed in the window and not yet released, with the
    // modifiers held at their press.
    std::map<int, int> heldShift_;
};

struct Links {
    QPointer<MainWindow> window;
    QPointer<KeyPreview> preview;
    QPointer<QLabel> cursor;
    QPointer<QMenu> menu;
    QPointer<QObject> pressFilter;
};
Links& links()
{
    static Links l;
    return l;
}

void showCursorBar(bool on)
{
    toolBarModel().setBarVisible(CursorBar, on);
    if (QLabel* label = links().cursor) {
        label->setVisible(on);
        if (on)
            MoveInputCursorLabel();
    }
}

QMenu* buildMenu(QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("弹出菜单"), parent);
    menu->setObjectName("tccd");
    弹出菜单类& p = PopupMenus();
    QMenu* stems = menu->addMenu(QStringLiteral("强制音符上下"));
    stems->menuAction()->setObjectName("yfsx");
    QObject::connect(stems->addAction(QStringLiteral("朝上")), &QAction::triggered, [&p] { p.改变音符上下("up"); });
    QObject::connect(stems->addAction(QStringLiteral("朝下")), &QAction::triggered, [&p] { p.改变音符上下("down"); });
    QAction* curve = menu->addAction(QStringLiteral("改变弧线的上下"));
    curve->setObjectName("huxianshang");
    QObject::connect(curve, &QAction::triggered, [&p] { p.改变弧线上下("up"); });
    QMenu* metre = menu->addMenu(QStringLiteral("拍号风格"));
    metre->menuAction()->setObjectName("paihaofg");
    metre->addAction(QStringLiteral("完全符号"));
    metre->addAction(QStringLiteral("简略符号"));
    QMenu* beams = menu->addMenu(QStringLiteral("移动组合连线"));
    beams->menuAction()->setObjectName("gaibianzuhesx");
    QObject::connect(beams->addAction(QStringLiteral("向上")), &QAction::triggered, [&p] { p.组合线上下("UP"); });
    QObject::connect(beams->addAction(QStringLiteral("向下")), &QAction::triggered, [&p] { p.组合线上下("DOWN"); });
    QMenu* cross = menu->addMenu(QStringLiteral("音符跨行显示"));
    cross->menuAction()->setObjectName("kuahang");
    QObject::connect(cross->addAction(QStringLiteral("显示在上行")), &QAction::triggered, [&p] { p.跨行显示(-1); });
    QObject::connect(cross->addAction(QStringLiteral("显示在下行")), &QAction::triggered, [&p] { p.跨行显示(1); });
    QObject::connect(cross->addAction(QStringLiteral("显示在原行")), &QAction::triggered, [&p] { p.跨行显示(0); });
    return menu;
}

// The right press on the canvas: the pop-up menu when the cell has one.
class CanvasPress : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* e = static_cast<QMouseEvent*>(event);
        弹出菜单类& p = PopupMenus();
        if (e->button() != Qt::RightButton) {
            p.弹出标志MOUSEUP = 0;
            return false;
        }
        int column = 0, row = 0, line = 0;
        if (!CellAtPoint(e->position().x() * 15, e->position().y() * 15, column, row, line))
            return false;
        p.X = column;
        p.Y = row;
        p.linee = line;
        auto items = p.坐标相应处理();
        QMenu* menu = links().menu;
        if (!items || !menu)
            return false;
        for (QAction* a : menu->actions()) {
            const QString name = a->objectName();
            if (name == "yfsx")
                a->setVisible(items->yfsx);
            else if (name == "huxianshang")
                a->setVisible(items->huxianshang);
            else if (name == "paihaofg")
                a->setVisible(items->paihaofg);
        }
        menu->exec(e->globalPosition().toPoint());
        // The release of this press went to the menu: the next right click is a click again.
        p.弹出标志MOUSEUP = 0;
        return true;
    }
};

}  // namespace

QMenu* ElementPopupMenu()
{
    return links().menu;
}

void MoveInputCursorLabel()
{
    QLabel* label = links().cursor;
    if (!label || !label->isVisible())
        return;
    const LiveEntryState& e = liveEntryState();
    const auto& map = tables().lineMap;
    const int line = map.contains(e.LiveLine) ? map[e.LiveLine] : 0;
    const double x = ColumnToX(e.LiveCursor[0], line) / 15;
    const double y = static_cast<double>(LineTopY(14, e.LiveLine)) / 15;
    label->move(static_cast<int>(std::lround(x)) - label->width() / 2, static_cast<int>(std::lround(y)));
}

void LinkKeyboardEntry(MainWindow* window)
{
    Links& l = links();
    if (!window) {
        if (l.preview) {
            qApp->removeEventFilter(l.preview);
            delete l.preview.data();
        }
        inputModeHooks() = InputModeHooks{};
        liveEntryWindowHooks() = LiveEntryWindowHooks{};
        commandHooks().popupMenuOpen = nullptr;
        l = Links{};
        return;
    }
    l.window = window;
    l.preview = new KeyPreview(window);
    qApp->installEventFilter(l.preview);
    ScoreCanvas* canvas = &window->canvas();
    // The canvas is the window's focus sink: a click on it takes the keys
    // back from a text field, and the window starts with the keys there.
    canvas->setFocusPolicy(Qt::ClickFocus);
    canvas->setFocus();
    auto* label = new QLabel(QStringLiteral("V"), canvas);
    label->setObjectName("Label1");
    label->setStyleSheet(QStringLiteral("QLabel { color: #c00000; font-weight: bold; }"));
    label->adjustSize();
    label->hide();
    l.cursor = label;
    l.menu = buildMenu(window);
    l.pressFilter = new CanvasPress(canvas);
    canvas->installEventFilter(l.pressFilter);

    InputModeHooks& h = inputModeHooks();
    h.setSpeedSliderEnabled = [window](bool on) {
        if (auto* slider = window->findChild<QSlider*>("Slider1"))
            slider->setEnabled(on);
    };
    h.focusCanvas = [canvas] { canvas->setFocus(); };
    h.showCursorBar = [](bool on) { showCursorBar(on); };
    h.placeLineControls = [] { RequestRedraw(); };
    LiveEntryWindowHooks& w = liveEntryWindowHooks();
    // The scroll bar moved by the entry: the view scrolls as by the bar
    // itself, the lines shown drawn again.
    w.setScrollValue = [](int value) {
        VScroll1_Change(value);
        callService(viewServices().scrollChanged);
    };
    commandHooks().popupMenuOpen = [] { return PopupMenus().takeReleaseFlag(); };
}

}  // namespace sonorel
