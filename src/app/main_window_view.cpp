// The main window's view: the canvas with the line scroll bar and the
// palettes beside it, zoom, the status bar with the speed slider and the
// start-line box, and the redraw.

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <functional>

#include "app/app_services.h"
#include "app/line_controls.h"
#include "app/main_window.h"

#include <QPointer>

#include "commands/transport_keys.h"
#include "app/print_commands.h"
#include "app/score_canvas.h"
#include "app/toolbar_commands.h"
#include "app/view_commands.h"
#include "edit/line_count.h"
#include "model/drawing_state.h"
#include "model/view_hooks.h"
#include "model/layout_metrics.h"
#include "model/play_speed.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/toolbar_model.h"
#include "platform/message_box.h"

namespace sonorel {
namespace {

// A status-bar panel that reports clicks.
class PanelLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (clicked)
            clicked();
        QLabel::mousePressEvent(event);
    }
};

struct PanelText {
    const char* text;
    const char* toolTip;
    const char* key;
    const char* widest;  // the widest text the panel shows in use
};

constexpr PanelText panelTexts[] = {
    {"系统信息：欢迎使用。", "", "INFO", ""},
    {"乐曲速度", "", "SPEED", "速度:300"},
    {"乐曲节奏", "", "METRE", "节奏:12/8"},
    {"声部数目", "", "VOICES", "共16个声部"},
    {"第 1   页", "第几页", "PAGE", "第9999行"},
    {"共 16  页", "总页数", "TOTALPAGE", "共9999行"},
};

}  // namespace

void MainWindow::buildCentralArea()
{
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    ruler_ = new QWidget(central);
    ruler_->setObjectName("Picture1");
    ruler_->setFixedHeight(12);
    ruler_->setStyleSheet("background: #f0e6c8; border-bottom: 1px solid #a08c50;");
    ruler_->hide();
    left->addWidget(ruler_);

    canvas_ = new ScoreCanvas;
    canvasArea_ = new QScrollArea(central);
    canvasArea_->setObjectName("canvasArea");
    canvasArea_->setWidget(canvas_);
    lineControls_ = std::make_unique<LineControls>(canvas_);
    canvasArea_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    canvasArea_->setBackgroundRole(QPalette::Dark);
    left->addWidget(canvasArea_, 1);
    row->addLayout(left, 1);

    paletteArea_ = new QWidget(central);
    paletteArea_->setObjectName("palettes");
    row->addWidget(paletteArea_);

    vscroll_ = new QScrollBar(Qt::Vertical, central);
    vscroll_->setObjectName("VScroll1");
    vscroll_->setRange(0, 16);
    vscroll_->setPageStep(4);
    row->addWidget(vscroll_);
    QObject::connect(vscroll_, &QScrollBar::valueChanged, this, [this](int v) { lineScrollMoved(v); });

    canvas_->zoomRequested = [this](int direction) { zoomStep(direction); };
    setCentralWidget(central);

    // Zoom from the keyboard as well as with Ctrl + wheel.
    auto addZoomKey = [this](const QKeySequence& keys, int direction) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, this, [this, direction] { zoomStep(direction); });
        addAction(action);
    };
    addZoomKey(QKeySequence::ZoomIn, 1);
    addZoomKey(QKeySequence("Ctrl+="), 1);
    addZoomKey(QKeySequence::ZoomOut, -1);
    addZoomKey(QKeySequence("Ctrl+0"), 0);
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    for (int n = 1; n <= 6; ++n) {
        const PanelText& t = panelTexts[n - 1];
        auto* panel = new PanelLabel(QString::fromUtf8(t.text));
        panel->setObjectName(QString::fromLatin1(t.key));
        panel->setToolTip(QString::fromUtf8(t.toolTip));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Widths in the panel's own font, so that they hold on a scaled
        // display too: the messages panel takes what the others leave (its
        // text is cut at its edge, never drawn under the next panel); the
        // others are as wide as their widest text.
        if (n == 1) {
            panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(QStringLiteral("系统信息：")));
        } else {
            panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(QString::fromUtf8(t.widest)) +
                                   2 * panel->frameWidth() + panel->fontMetrics().averageCharWidth());
        }
        panel->clicked = [this, n] { statusPanelClicked(n); };
        bar->addWidget(panel, n == 1 ? 1 : 0);
        panels_[n] = panel;
    }

    tabs_ = new QTabBar;
    tabs_->setObjectName("TabStrip1");
    for (const char* caption : {"打印乐曲", "屏幕设置", "排版效果"})
        tabs_->addTab(QString::fromUtf8(caption));
    tabs_->setCurrentIndex(1);
    // All three tabs stay in view: no scroll arrows, no cut captions.
    tabs_->setUsesScrollButtons(false);
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->setExpanding(false);
    QObject::connect(tabs_, &QTabBar::tabBarClicked, this,
                     [this](int index) { PrintTabClicked(tabs_->tabText(index)); });
    bar->addPermanentWidget(tabs_);

    speed_ = new QSlider(Qt::Horizontal);
    speed_->setObjectName("Slider1");
    speed_->setRange(1, 20);
    speed_->setValue(4);
    speed_->setFixedWidth(120);
    speed_->setToolTip("演奏速度");
    speedText_ = new QLineEdit("1倍速");
    speedText_->setObjectName("Text2");
    speedText_->setReadOnly(true);
    speedText_->setFixedWidth(70);
    QObject::connect(speed_, &QSlider::valueChanged, this, [this](int v) {
        playSpeed().value = v;
        speedText_->setText(QString::fromStdString(SpeedText(v)));
    });
    startLine_ = new QLineEdit("1");
    startLine_->setObjectName("Text3");
    startLine_->setMaxLength(4);
    startLine_->setFixedWidth(48);
    startLine_->setToolTip("从第几行开始演奏");
    QObject::connect(startLine_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (auto replaced = ClampStartLineText(text.toStdString(), static_cast<int>(settings().whole(S::lastLineIndex))))
            startLine_->setText(QString::fromStdString(*replaced));
    });
    bar->addPermanentWidget(speed_);
    bar->addPermanentWidget(speedText_);
    bar->addPermanentWidget(startLine_);
    // Playback starts from the line this box names.
    transportServices().startLineText = [box = QPointer<QLineEdit>(startLine_)] {
        return box ? box->text().toStdString() : std::string();
    };

    // The zoom list exists but is not shown: Ctrl + wheel and Ctrl +/- zoom.
    zoomList_ = new QComboBox(this);
    zoomList_->setObjectName("Combo1");
    for (const std::string& item : zoomListItems())
        zoomList_->addItem(QString::fromStdString(item));
    zoomList_->setCurrentText("100%");
    zoomList_->hide();
    // An item chosen in the list (a click, the arrow keys, typing its first
    // digits) zooms the view to it.
    QObject::connect(zoomList_, &QComboBox::textActivated, this, [this](const QString& text) {
        if (!applyZoom(text.toStdString()))
            showZoom(layoutMetrics().ZoomScale);
    });
}

void MainWindow::showZoom(double zoom)
{
    const QSignalBlocker quiet(zoomList_);
    zoomList_->setCurrentIndex(zoomList_->findText(QString::number(zoom * 100, 'g', 6) + "%"));
}

void MainWindow::installViewServices()
{
    ViewServices& v = viewServices();
    v.clearCanvas = [this] { canvas_->clearPicture(); };
    v.scrollChanged = [this] { mirrorLineScroll(); };
    v.resizeCanvas = [this](long w, long h) { canvas_->setSizeTwips(w, h); };
    v.zoomChanged = [this](double zoom) { showZoom(zoom); };
    lineControls_->installServices();
    viewHooks().setVerticalScroll = [](int value, int maximum) {
        const auto& now = viewState().scroll;
        SetLineScroll(value < 0 ? now.value : value, maximum < 0 ? now.maximum : maximum);
    };

    PrintWindowHooks& print = printWindowHooks();
    print.setMainWindowVisible = [this](bool on) { setVisible(on); };
    print.scrollToTop = [] { SetLineScroll(0, viewState().scroll.maximum); };
    InstallPrintServices();
}

void MainWindow::layoutWindow()
{
    if (!canvasArea_)
        return;
    // The page keeps its frame at any window width: the scroll area centres
    // the page-wide canvas, so the picture needs no margin of its own (a
    // margin would widen the white picture to the window and move the line
    // numbers away from the page).
    drawingState().CanvasMargin = 0;
    double zoom = layoutMetrics().ZoomScale;
    canvas_->setSizeTwips(ZoomedCanvasWidth(zoom, drawingState().CanvasMargin), ZoomedCanvasHeight(zoom));
    redrawScore();
}

void MainWindow::redrawScore()
{
    UpdateStaffBars();
    canvas_->clearPicture();
    callService(appServices().paintScore);
    // The line controls follow the lines shown now (scroll, zoom, hidden lines).
    lineControls_->placeTextBoxes();
    lineControls_->placeMarkers();
    canvas_->pictureChanged();
}

void MainWindow::lineScrollMoved(int value)
{
    if (settingScroll_)
        return;
    VScroll1_Change(value);
}

void MainWindow::mirrorLineScroll()
{
    const LineScroll& s = viewState().scroll;
    settingScroll_ = true;
    vscroll_->setRange(0, s.maximum);
    vscroll_->setValue(s.value);
    vscroll_->setPageStep(s.pageStep);
    settingScroll_ = false;
}

bool MainWindow::applyZoom(const std::string& text)
{
    return ApplyZoomText(text, drawingState().CanvasMargin);
}

void MainWindow::zoomStep(int direction)
{
    double zoom = layoutMetrics().ZoomScale;
    applyZoom(direction == 0 ? std::string("100%") : NextZoomItem(zoom, direction));
}

void MainWindow::statusPanelClicked(int number)
{
    if (number != 6)  // only the TOTALPAGE panel counts
        return;
    int answer = messageBox("是否需要减少乐曲行数？", BoxStyle::yesNo + BoxStyle::exclamation + BoxStyle::defaultButton2,
                            "减少行数");
    if (answer == BoxAnswer::yes)
        ShortenScore();
}

}  // namespace sonorel
