/*
 * Shared helpers for the dialog tests: starting the model with a recording MIDI output, listing
 * text controls that are cut off or stick out, and writing screenshots. The fixtures call
 * startDialogModel in SetUp before building any dialog. It sets the message texts, initialises the
 * program and resets the score. The two other helpers only inspect or show a window that already
 * exists.
 */
#include "dialog_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTest>

#include "model/new_score.h"
#include "model/startup_init.h"
#include "platform/current_midi_out.h"
#include "platform/message_box.h"
#include "platform/recording_midi_out.h"
#include "platform/window_title.h"
#include "support/test_env.h"
#include "uitext/messages.h"

namespace sonorel::test {

RecordingMidiOut& startDialogModel()
{
    SetMessageTexts();
    InitializeProgram();
    ResetScoreDefaults();
    answerMessageBoxes({BoxAnswer::no});  // no box may wait for a click
    return useRecordingMidiOut();
}

QString cutOffControls(QWidget* window)
{
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Children hidden relative to the window are skipped, so controls on pages that are not
        // shown never count.
        if (!w->isVisibleTo(window))
            continue;
        QString text;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        if (text.isEmpty())
            continue;
        const QSize need = w->sizeHint();
        // Width must meet the size hint in full, while height may drop to three quarters of it; a
        // hint of 24 allows 18.
        if (w->width() < need.width() || w->height() < need.height() * 3 / 4)
            cut << QStringLiteral("%1 (%2x%3 < %4x%5)")
                       .arg(w->objectName())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(need.width())
                       .arg(need.height());
        // The control's rectangle in window coordinates: a control lying even partly outside the
        // window is listed.
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(inWindow))
            cut << w->objectName() + QStringLiteral(" outside the window");
    }
    // Only a top-level window has a title bar whose text can be cut.
    if (window->isWindow() && window->width() < WholeTitleWidth(*window))
        cut << QStringLiteral("the title %1 (%2 < %3)")
                   .arg(window->windowTitle())
                   .arg(window->width())
                   .arg(WholeTitleWidth(*window));
    return cut.join(QStringLiteral(", "));
}

std::string saveScreenshot(QWidget* window, const std::string& name)
{
    window->show();
    // Lets the show, layout and paint happen before grab() takes the picture.
    QApplication::processEvents();
    const std::string path = outputPath(name);
    window->grab().save(QString::fromStdString(path));
    return path;
}

}  // namespace sonorel::test
