/*
 * Fills the transport and play-cursor service hooks with lambdas that reach the main window, and
 * ties the speed slider to the playback speed. Each lambda that holds the window checks a QPointer
 * first, so a call made after the window is destroyed does nothing.
 */
#include "app/playback_links.h"

#include <QAction>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QSlider>

#include "app/line_controls.h"
#include "app/main_window.h"
#include "app/view_commands.h"
#include "commands/transport_keys.h"
#include "playback/play_cursors.h"

namespace sonorel {
namespace {

void scrollView(int value)
{
    // Moves the scroll position first and only then tells listeners, so they see the new value; an
    // empty scrollChanged hook is skipped.
    VScroll1_Change(value);
    if (viewServices().scrollChanged)
        viewServices().scrollChanged();
}

}  // namespace

void InstallPlaybackLinks(MainWindow& window)
{
    QPointer<MainWindow> w(&window);
    TransportServices& t = transportServices();
    t.setMenuEnabled = [w](const std::string& menu, bool on) {
        if (w)
            if (QAction* a = w->menuItem(menu))
                a->setEnabled(on);
    };
    t.setCursorsVisible = [w](bool on) {
        if (w)
            w->lineControls().setMarkersVisible(on);
    };
    t.setTimerRunning = [w](bool on) {
        if (w)
            w->setTimerRunning(on);
    };
    t.resetView = [] { scrollView(0); };

    PlayCursorServices& c = playCursorServices();
    // The cursor's end is kept in sight also where the window shows only a
    // part of the canvas (a small window or a large zoom).
    QPointer<QScrollArea> area = window.findChild<QScrollArea*>(QStringLiteral("canvasArea"));
    // Moves marker `index` to x, then scrolls the canvas area so that the marker's right end stays
    // in view with a margin of 60 pixels sideways and 120 up and down. Nothing scrolls when the
    // area or the marker is missing, or when the marker is not inside the area's canvas.
    c.setCursor = [w, area](int index, double x) {
        if (!w)
            return;
        w->lineControls().setMarkerEnd(index, x);
        if (QFrame* marker = w->lineControls().marker(index); area && marker && area->widget() &&
                                                              area->widget()->isAncestorOf(marker)) {
            const QPoint end = marker->mapTo(area->widget(), QPoint(marker->width(), 0));
            area->ensureVisible(end.x(), end.y(), 60, 120);
        }
    };
    c.scrollTo = [](int value) { scrollView(value); };
    c.refreshLineMarkers = [] {
        if (viewServices().refreshLineMarkers)
            viewServices().refreshLineMarkers();
    };

    if (auto* slider = window.findChild<QSlider*>(QStringLiteral("Slider1")))
        QObject::connect(slider, &QSlider::valueChanged, &window, [](int v) { PlaySpeedChanged(v); });
}

}  // namespace sonorel
