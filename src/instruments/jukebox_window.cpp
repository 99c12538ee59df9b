/*
 * Builds and runs the jukebox window, a fixed-size form laid out in twips, whose widgets only show
 * state and pass on clicks. The song buttons and the shared song lists in jukeboxLists() are kept
 * apart: list changes go through the jukebox_songs functions, and then showButtons() copies
 * captions, tooltips and marks onto the 50 buttons. Playback is owned by JukeboxPlayback, which
 * runs on a Scheduler made here; it calls back into the window through the lambdas set in the
 * constructor. Two timers drive it: a 500 ms tick for playback and a 56 ms tick for the moving
 * signboard pictures. Song drags stay inside this window: a right or middle press starts one, a
 * drop on the icon adds the song to a disc, and a drop on the title removes it.
 */
#include "instruments/jukebox_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <cstdio>
#include <mutex>

#include "instruments/jukebox_playback.h"
#include "instruments/jukebox_songs.h"
#include "instruments/signboard.h"
#include "model/background_picture.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "platform/clock.h"
#include "platform/current_midi_out.h"
#include "platform/key_codes.h"
#include "platform/scheduler.h"
#include "uitext/jukebox_texts.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

constexpr const char* SongMime = "application/x-sonorel-jukebox-song";
// The client area in twips.
constexpr int ClientWidth = 7305, ClientHeight = 6600;

// Settings are stored as floats, so the cast drops any fraction: a stored 1.7 reads as 1.
int value(int index)
{
    return static_cast<int>(settings()[index]);
}

// The dancing icon: a beamed pair of notes, leaning one way or the other.
QPixmap iconPicture(int phase)
{
    // Drawn on a 32 by 32 transparent pixmap and rotated 14 degrees about its centre. Phase 0
    // leans one way and phase 1 the other, and the small arc above moves 2 pixels with the phase,
    // so swapping the two pictures looks like a dance.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(16, 16);
    p.rotate(phase ? -14 : 14);
    p.translate(-16, -16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 215, 80));
    p.drawEllipse(QRectF(5, 21, 9, 7));
    p.drawEllipse(QRectF(19, 18, 9, 7));
    p.setPen(QPen(QColor(255, 215, 80), 2));
    p.drawLine(QPointF(13.2, 24), QPointF(13.2, 6));
    p.drawLine(QPointF(27.2, 21), QPointF(27.2, 3));
    p.setPen(QPen(QColor(255, 215, 80), 4));
    p.drawLine(QPointF(13.2, 7), QPointF(27.2, 4));
    p.setPen(QPen(QColor(255, 120, 60), 1.5));
    p.drawArc(QRectF(0, phase ? 0 : 2, 8, 8), 30 * 16, 120 * 16);
    return pm;
}

// Test-only control: SONOREL_TEST_MIDI_LOG=<file> appends every message the
// jukebox plays to <file> ("milliseconds message-in-hex" lines), so a run
// without a sound device shows what played. Unset in normal use.
Scheduler::Sink testMidiLog()
{
    const QByteArray path = qgetenv("SONOREL_TEST_MIDI_LOG");
    if (path.isEmpty())
        return {};
    // The file is closed by the deleter only when the last copy of the returned sink is gone,
    // because every copy of the lambda holds the same shared_ptr.
    std::shared_ptr<std::FILE> file(std::fopen(path.constData(), "a"), [](std::FILE* f) {
        if (f)
            std::fclose(f);
    });
    if (!file)
        return {};
    // One mutex is shared by all copies of the sink, so log lines written from the timing thread
    // and the GUI thread cannot interleave.
    auto lock = std::make_shared<std::mutex>();
    return [file, lock](std::uint32_t message) {
        {
            std::lock_guard<std::mutex> hold(*lock);
            // Each line is the clock's milliseconds followed by the message as six hex digits. It
            // is flushed at once so the log is complete even if the run ends abruptly.
            std::fprintf(file.get(), "%lld %06x\n", static_cast<long long>(nowMs()), message);
            std::fflush(file.get());
        }
        // Logging only adds to the output: every message is still sent to the current MIDI out.
        midiOut().sendShort(message);
    };
}

// Accepts a drop only when its source widget is this window or one of its descendants and the data
// carries the song format. This keeps drags from other windows or programs out of the add and
// remove paths.
bool dragFromHere(const QDropEvent* e, const QWidget* window)
{
    const QObject* source = e->source();
    while (source && source != window)
        source = source->parent();
    return source == window && e->mimeData()->hasFormat(SongMime);
}

}  // namespace

JukeboxServices& jukeboxServices()
{
    // A single process-wide instance, so hooks set before the window exists are still found when
    // it opens.
    return processState<JukeboxServices>();
}

void InstallJukeboxServices()
{
    // Start-up lists the default folder once, so the first opening finds it.
    startupServices().listJukeboxFolder = [] {
        // Runs only while no folder has been remembered; once a listing has set rememberedFolder,
        // start-up leaves the lists alone.
        if (jukeboxLists().rememberedFolder.empty())
            ListJukeboxFolder(DefaultJukeboxFolder());
    };
}

JukeboxWindow::JukeboxWindow(QWidget* parent, bool timingThread)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    // When the test log variable is set, the scheduler sends each message through the logging sink
    // on the current clock; otherwise it uses its default output.
    if (Scheduler::Sink log = testMidiLog())
        scheduler_ = std::make_unique<Scheduler>(currentClock(), std::move(log));
    else
        scheduler_ = std::make_unique<Scheduler>();
    // Without timingThread neither the scheduler nor the two timers are started, so nothing plays
    // or ticks on its own.
    if (timingThread)
        scheduler_->start();
    playback_ = std::make_unique<JukeboxPlayback>(*scheduler_);
    // These callbacks are how playback reaches the window: the caption, a button refresh, the
    // editor hand-back, the icon dance and the loop button's look.
    playback_->view.setCaption = [this](const std::string& c) { setWindowTitle(QString::fromStdString(c)); };
    playback_->view.buttonsChanged = [this] { showButtons(); };
    playback_->view.showEditor = [] {
        if (const auto& back = jukeboxServices().editorBack)
            back();
    };
    playback_->view.iconPhase = [this](int phase) { setIconPhase(phase); };
    playback_->view.continuousChanged = [this](bool on) { markContinuous(on); };
    setObjectName("Form2");
    // It stands in for the hidden main window: its going never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(ClientWidth / TwipsPerPixel, ClientHeight / TwipsPerPixel);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    buildControls();
    timer1_ = new QTimer(this);
    timer1_->setInterval(500);
    connect(timer1_, &QTimer::timeout, this, [this] { tick500(); });
    timer2_ = new QTimer(this);
    timer2_->setInterval(56);
    connect(timer2_, &QTimer::timeout, this, [this] { tick56(); });
    if (timingThread) {
        timer1_->start();
        timer2_->start();
    }
}

// closed_ tells apart a window that was already closed (closeEvent did the work) from one that is
// destroyed together with its parent.
JukeboxWindow::~JukeboxWindow()
{
    if (!closed_) {
        // Going with its parent at exit: songs stop, but there is no editor to give back to.
        closed_ = true;
        // The view is replaced by an empty one before closeWindow, so none of the lambdas bound to
        // this half-destroyed window remain in it, including the one that returns to the editor.
        playback_->view = JukeboxView{};
        playback_->closeWindow();
    }
    // The scheduler is stopped only after playback has been closed, so the closing steps can still
    // send their messages.
    scheduler_->stop();
}

QRect JukeboxWindow::twips(int x, int y, int w, int h) const
{
    // Each value is divided separately with integer division, so any fraction of a pixel is
    // dropped from each side.
    return QRect(x / TwipsPerPixel, y / TwipsPerPixel, w / TwipsPerPixel, h / TwipsPerPixel);
}

void JukeboxWindow::buildControls()
{
    // The signboard boxes lie under everything else.
    for (int i = 0; i < 2; ++i) {
        auto* box = new QLabel(this);
        box->setObjectName(QString("Picture1(%1)").arg(i));
        // They start hidden at an x beyond the client width; showSignboard later moves them to the
        // positions kept in the signboard state.
        box->setGeometry(twips(7680, i == 0 ? 1365 : 2595, 1, 1));
        box->hide();
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        boxes_[static_cast<std::size_t>(i)] = box;
        // controls_ maps every named control to its widget, so texts and lookups can find a
        // control by name through button() and control().
        controls_[box->objectName().toStdString()] = box;
    }
    static const int columns[5] = {375, 1755, 3135, 4515, 5865};
    for (int i = 0; i < JukeboxButtons; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString("mnusounds(%1)").arg(i));
        // Five columns, then rows 480 twips apart. For example, button 12 is in column 12 % 5 = 2
        // (x 3135) and row 12 / 5 = 2 (y 840 + 960 = 1800).
        b->setGeometry(twips(columns[i % 5], 840 + 480 * (i / 5), 1095, 315));
        b->setFocusPolicy(Qt::NoFocus);
        // The filter sees right and middle presses so they can start a drag; a left press is let
        // through and fires clicked.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, i] { playback_->songClicked(i); });
        songs_[static_cast<std::size_t>(i)] = b;
    }
    panel_ = new QWidget(this);
    panel_->setObjectName("Picture2");
    panel_->setGeometry(twips(1700, 5730, 3990, 500));
    panel_->setAutoFillBackground(true);
    QPalette black = panel_->palette();
    black.setColor(QPalette::Window, Qt::black);
    panel_->setPalette(black);
    controls_["Picture2"] = panel_;
    // A theme icon is used when the platform provides one; otherwise the button shows the fallback
    // text. applyTexts may replace either with the configured text later.
    auto tool = [&](const char* name, QWidget* parent, QRect r, const char* theme, const QString& fallback) {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setGeometry(r);
        b->setFocusPolicy(Qt::NoFocus);
        QIcon icon = theme ? QIcon::fromTheme(theme) : QIcon();
        if (!icon.isNull())
            b->setIcon(icon);
        else
            b->setText(fallback);
        controls_[name] = b;
        return b;
    };
    // The transport of the clicked song, where the media control stood.
    const int third = 2250 / 3;
    auto* play = tool("MMPlay", panel_, twips(0, 15, third, 465), "media-playback-start", "▶");
    auto* pause = tool("MMPause", panel_, twips(third, 15, third, 465), "media-playback-pause", "Ⅱ");
    auto* stop = tool("MMStop", panel_, twips(2 * third, 15, third, 465), "media-playback-stop", "■");
    play->setToolTip("播放");
    pause->setToolTip("暂停");
    stop->setToolTip("停止");
    connect(play, &QToolButton::clicked, this, [this] {
        // A non-zero result is an error code and is reported through ShowMciError; zero means
        // success.
        if (int e = playback_->control().play())
            ShowMciError(e);
    });
    connect(pause, &QToolButton::clicked, this, [this] {
        if (int e = playback_->control().pause())
            ShowMciError(e);
    });
    connect(stop, &QToolButton::clicked, this, [this] {
        if (int e = playback_->control().stop())
            ShowMciError(e);
    });
    auto* loop = tool("SSCommand5", panel_, twips(2225, 15, 450, 470), nullptr, "循环");
    loop->setCheckable(true);
    connect(loop, &QToolButton::clicked, this, [this] { playback_->toggleContinuous(); });
    auto* nextPage = tool("SSCommand2", panel_, twips(2660, 15, 450, 465), "go-next", "页");
    nextPage->setToolTip("下一页");
    connect(nextPage, &QToolButton::clicked, this, [this] {
        // The lists are paged first and then redrawn, because NextJukeboxPage changes only
        // jukeboxLists, not the widgets.
        NextJukeboxPage();
        showButtons();
    });
    auto* nextSong = tool("SSCommand3", panel_, twips(3090, 15, 450, 465), "media-skip-forward", "下");
    nextSong->setToolTip("下一首");
    connect(nextSong, &QToolButton::clicked, this, [this] { playback_->nextSong(); });
    auto* quit = tool("SSCommand1", panel_, twips(3530, 15, 450, 465), nullptr, "退出");
    connect(quit, &QToolButton::clicked, this, [this] { close(); });

    auto* title = new QPushButton(this);
    title->setObjectName("SSCommand4");
    title->setGeometry(twips(2565, 285, 2205, 345));
    title->setFocusPolicy(Qt::NoFocus);
    title->setAcceptDrops(true);
    title->installEventFilter(this);
    // The left click opens the picture chooser. Right and middle presses never get here, because
    // eventFilter consumes them and calls titlePressed(false).
    connect(title, &QPushButton::clicked, this, [this] { titlePressed(true); });
    title_ = title;
    controls_["SSCommand4"] = title;

    folders_ = new QFileSystemModel(this);
    // Folders only, so the tree chooses a folder and the songs appear on the buttons, not in the
    // tree.
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setRootPath("/");
    tree_ = new QTreeView(this);
    tree_->setObjectName("Dir1");
    tree_->setModel(folders_);
    for (int c = 1; c < folders_->columnCount(); ++c)
        tree_->hideColumn(c);
    tree_->header()->hide();
    // Larger than the hot zone that shows it, so deep folders stay readable.
    tree_->setGeometry(twips(-15, 3600, 3600, 3000));
    tree_->setIndentation(10);
    tree_->hide();
    tree_->setFocusPolicy(Qt::NoFocus);  // keys stay with the window (the 9, 9, 8 sequence)
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const std::string folder = folders_->filePath(index).toStdString();
        // A new folder is listed from its first page. Clicking the folder already listed goes
        // through FolderTreeClicked, which leaves disc mode and lists it again.
        if (folder != jukeboxLists().currentSongFolder)
            folderChosen(folder);
        else
            FolderTreeClicked(folder);
        showButtons();
    });
    controls_["Dir1"] = tree_;

    discs_ = new QScrollBar(Qt::Vertical, this);
    discs_->setObjectName("VScroll1");
    // Ten positions, one for each disc from 0 to 9.
    discs_->setRange(0, 9);
    discs_->setPageStep(1);
    discs_->setGeometry(twips(6975, 5670, 315, 885));
    discs_->setFocusPolicy(Qt::NoFocus);
    discs_->hide();
    connect(discs_, &QScrollBar::valueChanged, this, [this](int v) {
        ChooseDisc(v);
        discPanel_->setText(QString("Disc %1").arg(v));
        showButtons();
    });
    controls_["VScroll1"] = discs_;
    discPanel_ = new QLabel(this);
    discPanel_->setObjectName("SSPanel1");
    discPanel_->setGeometry(twips(6285, 6330, 630, 255));
    discPanel_->setAlignment(Qt::AlignCenter);
    discPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    discPanel_->setText("Disc 0");
    discPanel_->hide();
    controls_["SSPanel1"] = discPanel_;

    for (int i = 0; i < 2; ++i) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QString("Image%1").arg(i + 1));
        icon->setGeometry(twips(6360, 5730, 480, 480));
        // Image1 gets phase 1 and Image2 phase 0. Only Image1 starts visible, and the two are
        // never shown together by setIconPhase.
        icon->setPixmap(iconPicture(i == 0 ? 1 : 0));
        icon->setAcceptDrops(true);
        icon->installEventFilter(this);
        icon->setVisible(i == 0);
        icons_[static_cast<std::size_t>(i)] = icon;
        controls_[icon->objectName().toStdString()] = icon;
    }
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QString("Label1(%1)").arg(i));
        label->setGeometry(i == 0 ? twips(0, 15, 630, 210) : twips(6645, 0, 630, 210));
        label->setAttribute(Qt::WA_TranslucentBackground);
        // The left label is the slower control and the right one the faster control; a release on
        // either goes to SignboardSpeedClick with its index.
        label->setToolTip(i == 0 ? "慢一些" : "快一些");
        label->installEventFilter(this);
        label->hide();
        speedLabels_[static_cast<std::size_t>(i)] = label;
        controls_[label->objectName().toStdString()] = label;
    }
}

QAbstractButton* JukeboxWindow::button(const std::string& name) const
{
    return qobject_cast<QAbstractButton*>(control(name));
}

QWidget* JukeboxWindow::control(const std::string& name) const
{
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

void JukeboxWindow::applyTexts()
{
    const WindowTexts t = SetTextsJukebox();
    setWindowTitle(t.caption);
    for (const ControlText& c : t.controls)
        if (QAbstractButton* b = button(c.control)) {
            // The theme icon is removed so that the configured text is the only thing the button
            // shows.
            b->setIcon(QIcon());
            b->setText(c.text);
        }
}

void JukeboxWindow::loadWindow()
{
    applyTexts();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        // Centres the window in the primary screen's free area; with no screen it stays where it
        // is.
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    // The lists are opened before the tree is synced, because currentSongFolder is only set once
    // OpenJukeboxLists has run.
    OpenJukeboxLists();
    const QModelIndex index = folders_->index(QString::fromStdString(jukeboxLists().currentSongFolder));
    // A folder the model cannot resolve leaves the tree's selection as it was.
    if (index.isValid()) {
        tree_->setCurrentIndex(index);
        tree_->scrollTo(index);
    }
    discPanel_->hide();
    markContinuous(value(S::jukeboxContinuous) == 1);
    // The restore step loads each box's picture through loadBoxPicture, which returns the height
    // used to place the boxes.
    RestoreSignboard([this](int box, const std::string& path) { return loadBoxPicture(box, path); });
    showSignboard();
    // The dancing icon is shown only when no signboard pictures are on screen; otherwise the boxes
    // take its place.
    showIcons(!SignboardPicturesShown());
    showButtons();
}

void JukeboxWindow::folderChosen(const std::string& folder)
{
    ListJukeboxFolder(folder);
    showButtons();
}

void JukeboxWindow::showButtons()
{
    const auto& buttons = jukeboxLists().buttons;
    for (int i = 0; i < JukeboxButtons; ++i) {
        const SongButton& s = buttons[static_cast<std::size_t>(i)];
        QPushButton* b = songs_[static_cast<std::size_t>(i)];
        b->setText(QString::fromStdString(s.caption));
        auto song = SongOfButton(i);
        b->setToolTip(song ? QString::fromStdString(song->fileName) : QString());
        QFont f = font();
        // A marked button's underline is the opposite of the window font's. With a plain window
        // font, a marked song is underlined and an unmarked one is not.
        f.setUnderline(s.marked != font().underline());
        b->setFont(f);
    }
}

void JukeboxWindow::markContinuous(bool on)
{
    auto* loop = button("SSCommand5");
    loop->setChecked(on);
    QFont f = loop->font();
    f.setBold(on);
    loop->setFont(f);
    // Besides the checked state, the colour and bold text make continuous play visible even in
    // styles that draw checked tool buttons faintly.
    loop->setStyleSheet(on ? "QToolButton { background: #3a7bd5; color: white; }" : QString());
    loop->setToolTip(on ? "循环播放：开" : "循环播放：关");
}

void JukeboxWindow::setIconPhase(int phase)
{
    // Phase 1 shows Image1 and every other phase shows Image2, so exactly one icon is visible.
    icons_[0]->setVisible(phase == 1);
    icons_[1]->setVisible(phase != 1);
}

void JukeboxWindow::showIcons(bool icons)
{
    // icons true shows the first icon and hides the boxes; false hides both icons and shows the
    // boxes.
    icons_[0]->setVisible(icons);
    icons_[1]->setVisible(false);
    for (QLabel* b : boxes_)
        b->setVisible(!icons);
}

void JukeboxWindow::showSignboard()
{
    const SignboardState& s = signboardState();
    for (int i = 0; i < 2; ++i) {
        const SignboardBox& box = s.boxes[static_cast<std::size_t>(i)];
        QLabel* label = boxes_[static_cast<std::size_t>(i)];
        // A box without a picture is cleared, but it is still moved, so its position follows the
        // state either way.
        if (box.picture.empty())
            label->clear();
        label->move(static_cast<int>(box.left / TwipsPerPixel), static_cast<int>(box.top / TwipsPerPixel));
    }
}

std::optional<double> JukeboxWindow::loadBoxPicture(int box, const std::string& path)
{
    QLabel* label = boxes_[static_cast<std::size_t>(box)];
    const QImage image = ReadBackgroundPicture(path, true);
    // An unreadable picture leaves an empty zero-size box, and the caller gets no height.
    if (image.isNull()) {
        label->clear();
        label->resize(0, 0);
        return std::nullopt;
    }
    label->setPixmap(QPixmap::fromImage(image));
    label->resize(image.size());
    // The height is returned in twips. For example, a picture 100 pixels tall gives 100 *
    // TwipsPerPixel.
    return static_cast<double>(image.height()) * TwipsPerPixel;
}

void JukeboxWindow::keyDownCode(int k)
{
    float& sum = settings()[S::jukeboxKeySum];
    // Code 57 twice brings the sum to 114, and a following 56 then toggles the display mode. A
    // third 57 makes 171, so a later 56 does nothing; any other key resets the sum to 0.
    if (k == 57) {
        sum += 57;
    } else if (k == 56 && sum == 114) {
        settings()[S::jukeboxDisplayMode] = static_cast<float>(1 - value(S::jukeboxDisplayMode));
        sum = 0;
    } else {
        sum = 0;
    }
    // Applied after every key, not only when the mode changes, so the window's shape always
    // matches the setting.
    applyDisplayMode();
}

void JukeboxWindow::applyDisplayMode()
{
    const bool board = value(S::jukeboxDisplayMode) == 1;
    title_->setVisible(!board);
    panel_->setVisible(!board);
    for (QPushButton* b : songs_)
        b->setVisible(!board);
    if (board) {
        // setFixedSize had set minimum equal to maximum, so both limits are lifted before the
        // window can grow to the screen.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Without a window manager to maximise it, the screen's size.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        showMaximized();
    } else if (isMaximized() || width() != ClientWidth / TwipsPerPixel) {
        showNormal();
        setFixedSize(ClientWidth / TwipsPerPixel, ClientHeight / TwipsPerPixel);
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect s = screen->availableGeometry();
            move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
        }
    }
}

void JukeboxWindow::mouseMovedTo(int x, int y)
{
    // Each zone is in twips. The folder tree shows only while the pointer is near the bottom-left
    // corner and hides again as soon as it leaves.
    tree_->setVisible(10 < x && x < 1200 && 5200 < y && y < 6400);
    const bool discZone = 7020 < x && x < 7200 && 5300 < y && y < 6400;
    discs_->setVisible(discZone);
    discPanel_->setVisible(discZone);
    if (discZone) {
        // While the pointer stays in the disc zone, every move chooses the scrollbar's disc again
        // and redraws the buttons, so the disc is shown as soon as the zone is entered.
        ChooseDisc(discs_->value());
        discPanel_->setText(QString("Disc %1").arg(discs_->value()));
        showButtons();
    }
    // Both speed labels show together when the pointer is in the top strip near either the left or
    // the right end.
    const bool labels = 0 < y && y < 200 && ((6700 < x && x < 7200) || (10 < x && x < 600));
    for (QLabel* l : speedLabels_)
        l->setVisible(labels);
}

void JukeboxWindow::titlePressed(bool leftButton)
{
    if (leftButton) {
        choosePicture();
    } else {
        SwitchSignboardMode();
        // After switching, mode 1 shows the picture boxes and mode 3 shows the icon; any other
        // mode leaves the visible widgets as they are.
        const int m = value(S::jukeboxPictureMode);
        if (m == 1)
            showIcons(false);
        else if (m == 3)
            showIcons(true);
    }
}

void JukeboxWindow::choosePicture()
{
    const std::string title = messages().TitleOpenPicture.toStdString();
    const std::string filter = "Graphic Files (*.BMP *.bmp *.GIF *.Gif *.gif *.JPG *.jpg);;All Files(*)";
    std::optional<std::string> chosen;
    // A chooser hook in the services replaces the file dialog when one is set; an empty dialog
    // result counts as cancelled.
    if (const auto& choose = jukeboxServices().choosePicture) {
        chosen = choose(title, filter);
    } else {
        const QString f = QFileDialog::getOpenFileName(this, QString::fromStdString(title), QString(), QString::fromStdString(filter));
        if (!f.isEmpty())
            chosen = f.toStdString();
    }
    // A cancelled choice or a picture that cannot be used is dropped without any change.
    if (!chosen || !IsUsableBackgroundPicture(*chosen))
        return;
    ChooseSignboardPicture(*chosen);
    showIcons(false);
}

void JukeboxWindow::speedLabelClicked(int index)
{
    SignboardSpeedClick(index);
}

void JukeboxWindow::droppedOnIcon()
{
    AddDraggedSong();
    showButtons();
}

void JukeboxWindow::droppedOnTitle()
{
    RemoveDraggedSong();
    showButtons();
}

void JukeboxWindow::tick500()
{
    playback_->tick();
}

void JukeboxWindow::tick56()
{
    // Only picture mode 1 moves the signboard. In the other modes the tick returns at once and the
    // boxes keep their positions.
    if (value(S::jukeboxPictureMode) != 1)
        return;
    PicChange([this](int box, const std::string& path) { return loadBoxPicture(box, path); });
    showSignboard();
}

void JukeboxWindow::startDrag(int index)
{
    // StartSongDrag checks that the button has a song and records the dragged row and song in
    // jukeboxLists().drag; the window only builds the visual drag after that.
    if (!StartSongDrag(index, false))
        return;
    auto* drag = new QDrag(songs_[static_cast<std::size_t>(index)]);
    auto* mime = new QMimeData;
    // The data carries only the row; the drop handlers read the song from jukeboxLists().drag, not
    // from the data.
    mime->setData(SongMime, QByteArray::number(jukeboxLists().drag.row));
    drag->setMimeData(mime);
    drag->setPixmap(iconPicture(1));
    // exec blocks until the drop or cancel; the drop handlers have already run by the time it
    // returns.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

bool JukeboxWindow::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Left presses are passed on so the button's clicked signal still plays the song or opens
        // the picture chooser.
        if (me->button() == Qt::LeftButton)
            break;
        if (watched == title_) {
            titlePressed(false);
            return true;
        }
        for (int i = 0; i < JukeboxButtons; ++i)
            if (watched == songs_[static_cast<std::size_t>(i)]) {
                startDrag(i);
                // A press on a song button is consumed even when StartSongDrag refuses, so an
                // empty button never reacts to right or middle presses.
                return true;
            }
        break;
    }
    case QEvent::MouseButtonRelease:
        for (int i = 0; i < 2; ++i)
            if (watched == speedLabels_[static_cast<std::size_t>(i)]) {
                speedLabelClicked(i);
                return true;
            }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* de = static_cast<QDropEvent*>(e);
        // Only the title and the two icons accept drops, and only from this window's own song
        // drags.
        if ((watched == title_ || watched == icons_[0] || watched == icons_[1]) && dragFromHere(de, this)) {
            de->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(e);
        if (!dragFromHere(de, this))
            break;
        // The drop is accepted before the lists change, so the drag source sees it as done whether
        // or not the song was actually added or removed.
        de->acceptProposedAction();
        if (watched == title_)
            droppedOnTitle();
        else if (watched == icons_[0] || watched == icons_[1])
            droppedOnIcon();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, e);
}

void JukeboxWindow::keyPressEvent(QKeyEvent* e)
{
    // The key is turned into its code and passed through the code sequence check before the usual
    // handling.
    keyDownCode(KeyCodeForKeyEvent(*e));
    QWidget::keyPressEvent(e);
}

void JukeboxWindow::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The pointer position is converted from pixels to twips so the hot zones in mouseMovedTo can
    // be given in the form's units.
    mouseMovedTo(p.x() * TwipsPerPixel, p.y() * TwipsPerPixel);
    QWidget::mouseMoveEvent(e);
}

void JukeboxWindow::closeEvent(QCloseEvent* e)
{
    // Runs closeWindow once. The destructor that follows WA_DeleteOnClose sees closed_ set and
    // skips it.
    if (!closed_) {
        closed_ = true;
        playback_->closeWindow();
    }
    e->accept();
}

void JukeboxWindow::paintEvent(QPaintEvent*)
{
    // The window's picture: an evening stage with a curtain and a few notes.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(28, 16, 64));
    sky.setColorAt(0.6, QColor(92, 24, 72));
    sky.setColorAt(1, QColor(20, 10, 30));
    p.fillRect(rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 20, 40));
    const int w = width(), h = height();
    for (int side = 0; side < 2; ++side) {
        QPainterPath curtain;
        // The two curtains mirror each other: the left starts at x 0 and goes right, the right
        // starts at the full width and goes left.
        const double x0 = side == 0 ? 0 : w;
        const double dir = side == 0 ? 1 : -1;
        curtain.moveTo(x0, 0);
        curtain.lineTo(x0 + dir * 22, 0);
        curtain.cubicTo(x0 + dir * 14, h * 0.4, x0 + dir * 26, h * 0.7, x0 + dir * 10, h);
        curtain.lineTo(x0, h);
        curtain.closeSubpath();
        p.drawPath(curtain);
    }
    QRadialGradient light(w / 2.0, h * 0.12, w * 0.45);
    light.setColorAt(0, QColor(255, 230, 160, 70));
    light.setColorAt(1, QColor(255, 230, 160, 0));
    p.setBrush(light);
    p.drawEllipse(QPointF(w / 2.0, h * 0.12), w * 0.45, h * 0.35);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    for (int i = 0; i < 5; ++i)
        p.drawLine(QPointF(40, h - 60 + i * 5), QPointF(w - 40, h - 75 + i * 5));
    p.setBrush(QColor(255, 255, 255, 50));
    p.setPen(Qt::NoPen);
    // The note positions are fixed pixel points near the bottom of the fixed-size form.
    static const QPointF notes[] = {{70, 395}, {150, 388}, {330, 380}, {400, 372}};
    for (const QPointF& n : notes) {
        p.drawEllipse(n, 4, 3);
        p.fillRect(QRectF(n.x() + 3, n.y() - 16, 1.5, 16), QColor(255, 255, 255, 50));
    }
}

JukeboxWindow* OpenJukebox(QWidget* mainWindow)
{
    auto* w = new JukeboxWindow(mainWindow);
    // Closing deletes the window, and the destructor then finds closed_ already set by closeEvent.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->loadWindow();
    w->show();
    // The output stays open for the jukebox's songs; what the editor left sounding stops.
    midiOut().silence();
    return w;
}

}  // namespace sonorel
