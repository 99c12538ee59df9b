/*
 * Builds and places the per-line controls that sit on the score canvas: seven text boxes, six
 * settings buttons and seven marker frames. The constructor makes each of them hidden; the
 * placement calls later position them from layout twips converted to pixels. installServices hands
 * placeTextBoxes, placeAll and placeMarkers to the redraw, start-up and view services, which call
 * them, and the destructor empties those services again. Box i maps through lineOfBox to a grid
 * line, and user edits flow back through boxEdited into that line's stored lyrics. The filling_
 * flag tells a refill by the program apart from an edit by the user.
 */
#include "app/line_controls.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "app/app_services.h"
#include "app/view_commands.h"
#include "model/drawing_state.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/modified_mark.h"
#include "model/score_grid.h"
#include "model/score_header.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/view_hooks.h"
#include "render/canvas.h"
#include "render/char_metrics.h"
#include "render/output_primitives.h"
#include "render/redraw_services.h"

namespace sonorel {
namespace {

// Layout positions are in twips, and 15 twips make one pixel, so 1500 twips become 100 pixels.
constexpr double twipsPerPixel = 15;

int pixels(double twips)
{
    // Rounds to the nearest pixel: 233 twips is 15.53 pixels, which lround turns into 16.
    return static_cast<int>(std::lround(twips / twipsPerPixel));
}

// The marker runs from PageShiftX + 233 to PageShiftX + 256 twips, at the
// reference row plus 150 twips.
constexpr double markerStart = 233, markerEnd = 256, markerDrop = 150;

// The font of the line texts: the default text font one point smaller than
// the lyric slot, scaled like the drawn texts.
double boxFontSize()
{
    // Example: a lyric size of 10 with a fontScale of 1.2 gives 10.8 points. The fallback of 9
    // points applies when the scaled result is zero or negative, as with a lyric size of 1.
    const double size = (scoreHeader().font(FontSlotNo::Lyric).size - 1) * layoutValues().fontScale;
    return size > 0 ? size : 9;
}

}  // namespace

QString BoxTextOfLyrics(const QString& stored)
{
    QString text = stored;
    // The "\r\n" pairs are replaced before the lone "\r" characters, so each pair becomes one
    // break and not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    return text;
}

QString LyricsOfBoxText(const QString& box)
{
    // The text passes through BoxTextOfLyrics first so that any "\r" already present is not
    // doubled. Every break is then written as "\r\n", so "a\rb" becomes "a\r\nb".
    QString text = BoxTextOfLyrics(box);
    text.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    return text;
}

LineControls::LineControls(QWidget* canvas) : canvas_(canvas)
{
    // The boxes are created hidden and disabled, so nothing appears until placeTextBoxes decides
    // which lines are shown.
    for (int i = 0; i < boxCount; ++i) {
        auto* box = new QPlainTextEdit(canvas_);
        box->setObjectName(QStringLiteral("Text1_%1").arg(i));
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setTabChangesFocus(true);
        box->document()->setDocumentMargin(1);
        box->setToolTip(QStringLiteral("本行歌词（换行分段）"));
        box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(255, 224, 192); "
                                          "border: 1px solid #8c7a3c; }"));
        box->setFont(QFont(QStringLiteral("宋体"), 9));
        box->hide();
        box->setEnabled(false);
        // Each box reports its own index, so boxEdited knows which display position changed. The
        // box is also the context object, so the connection ends together with the box.
        QObject::connect(box, &QPlainTextEdit::textChanged, box, [this, i] { boxEdited(i); });
        boxes_[static_cast<std::size_t>(i)] = box;
    }
    for (int i = 0; i < buttonCount; ++i) {
        auto* button = new QPushButton(QStringLiteral("行设置"), canvas_);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        button->setFocusPolicy(Qt::NoFocus);
        // Small enough for the margin before a line.
        QFont small = button->font();
        small.setPointSizeF(8);
        button->setFont(small);
        button->setStyleSheet(QStringLiteral("QPushButton { padding: 1px 2px; }"));
        const QFontMetrics metrics(small);
        // The fixed size is the caption's width plus 8 pixels and the font's height plus 6 pixels.
        // placeTextBoxes reads this size back to place the button.
        button->setFixedSize(metrics.horizontalAdvance(button->text()) + 8, metrics.height() + 6);
        button->hide();
        QObject::connect(button, &QPushButton::clicked, button, [this, i] {
            // settingsRequested is checked at click time, so assigning or clearing it later also
            // affects the buttons made here.
            if (settingsRequested)
                settingsRequested(i);
        });
        buttons_[static_cast<std::size_t>(i)] = button;
    }
    for (int i = 0; i < markerCount; ++i) {
        auto* marker = new QFrame(canvas_);
        marker->setObjectName(QStringLiteral("Line1_%1").arg(i));
        marker->setFrameShape(QFrame::NoFrame);
        marker->setAutoFillBackground(true);
        QPalette p = marker->palette();
        p.setColor(QPalette::Window, Qt::black);
        marker->setPalette(p);
        // Markers let mouse clicks pass through to the canvas beneath them.
        marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        marker->hide();
        markers_[static_cast<std::size_t>(i)] = marker;
    }
    // This default handler stays until another one is assigned; it only reports through
    // showStatus, by way of callService.
    settingsRequested = [](int) { callService(appServices().showStatus, std::string("该功能尚未提供。")); };
}

LineControls::~LineControls()
{
    // The services are cleared only when installServices filled them, so a manager that never
    // installed leaves whatever they hold untouched.
    if (installed_) {
        redrawServices().placeLineTextBoxes = nullptr;
        startupServices().placeLineControls = nullptr;
        viewServices().refreshLineMarkers = nullptr;
    }
    // The widgets belong to the canvas; they must not call back into a
    // manager that is gone.
    for (QPlainTextEdit* box : boxes_)
        QObject::disconnect(box, nullptr, nullptr, nullptr);
    for (QPushButton* button : buttons_)
        QObject::disconnect(button, nullptr, nullptr, nullptr);
}

void LineControls::installServices()
{
    // The lambdas capture this, so the manager must stay alive as long as these services can call
    // it; its destructor empties them.
    redrawServices().placeLineTextBoxes = [this] { placeTextBoxes(); };
    startupServices().placeLineControls = [this] { placeAll(); };
    viewServices().refreshLineMarkers = [this] { placeMarkers(); };
    installed_ = true;
}

long LineControls::lineOfBox(int i) const
{
    const ScoreTables& t = tables();
    // Three cases give -1: the index is outside the boxes or at or beyond CurrentLineCount; the
    // display position is missing from lineMap; or the mapped line is negative, has no lyrics, or
    // has no Counter cell in the first column. Example: with firstVisibleLine 3, box 2 looks up
    // lineMap[5].
    if (i < 0 || i >= boxCount || i >= CurrentLineCount())
        return -1;
    const long d = settings().whole(S::firstVisibleLine) + i;
    if (!decltype(t.lineMap)::contains(d))
        return -1;
    const long line = t.lineMap[d];
    const ScoreGrid& g = grid();
    if (line < 0 || !decltype(t.lineLyrics)::contains(line) || !g.contains(g.firstColumn(), Row::Counter, line))
        return -1;
    return line;
}

void LineControls::placeTextBoxes()
{
    const LayoutMetrics& m = layoutMetrics();
    const SettingsArray& s = settings();
    const ScoreGrid& g = grid();
    const double size = boxFontSize();

    // Measured on the canvas in its font, which the lyric drawing then uses.
    double w = 0;
    QFont font(QString::fromStdString(m.DefaultFontName));
    font.setPointSizeF(size);
    if (Canvas* c = drawingTargets().Pic0) {
        c->setFontName(QString::fromStdString(m.DefaultFontName));
        c->setFontSize(size);
        // w is the width of a '7' in twips, and half of it moves each box's left edge ahead of the
        // first note column.
        w = twipsPerPixel * CharWidth(*c, '7');
    } else {
        // Without the drawing canvas, the width comes from Qt's metrics for the same font.
        w = twipsPerPixel * QFontMetricsF(font).horizontalAdvance(QChar(u'7'));
    }

    const long first = s.whole(S::firstVisibleLine);
    const bool boxesOpen = s[S::lyricBoxesActive] == 1;
    const bool buttonsShown = s[S::lineSettingsMode] == 1;
    const ScoreTables& t = tables();
    for (int i = 0; i < boxCount; ++i) {
        QPlainTextEdit* box = boxes_[static_cast<std::size_t>(i)];
        // Box 6 has no button, because buttonCount is 6.
        QPushButton* button = i < buttonCount ? buttons_[static_cast<std::size_t>(i)] : nullptr;
        const long line = lineOfBox(i);
        // A box without a line is hidden and disabled, and its button is hidden with it.
        if (line < 0) {
            box->hide();
            box->setEnabled(false);
            if (button)
                button->hide();
            continue;
        }
        const long d = first + i;
        // Example: with the first note column at 3000 twips and w at 120, left is 2940. The box
        // reaches to the last column but is at least 60 pixels wide.
        const double left = ColumnToX(g.firstNoteColumn(), line) - w / 2;
        const double right = ColumnToX(g.lastColumn(), line);
        // The vertical place comes from the display position d, not from the grid line.
        const double top = static_cast<double>(LineTopY(layoutValues().referenceRow, d));

        box->setFont(font);
        const int frame = 2 * box->frameWidth() + 2 * static_cast<int>(box->document()->documentMargin());
        // The height is one line of the font, rounded up, plus both frames and both document
        // margins. With frameWidth 1 and a margin of 1, that adds 4 pixels.
        const int height = static_cast<int>(std::ceil(QFontMetricsF(box->font()).lineSpacing())) + frame;
        box->setGeometry(pixels(left), pixels(top), std::max(pixels(right - left), 60), height);

        const QString wanted = BoxTextOfLyrics(QString::fromStdString(t.lineLyrics[line]));
        // The box is rewritten only when its text differs, so a redraw during typing does not
        // reset the cursor. filling_ keeps the resulting textChanged from being stored back.
        if (box->toPlainText() != wanted) {
            filling_ = true;
            box->setPlainText(wanted);
            filling_ = false;
        }
        box->setVisible(boxesOpen);
        box->setEnabled(boxesOpen);

        if (button) {
            // In the margin before the line's left edge, at the height of its text box.
            const QSize hint = button->size();
            // The line starts one column width before the first column's x. The button ends 2
            // pixels left of that point, and its x is clamped at 0.
            const double lineStart = ColumnToX(g.firstColumn(), line) - ColumnWidth(line);
            const int x = std::max(0, pixels(lineStart) - hint.width() - 2);
            button->setGeometry(x, pixels(top), hint.width(), hint.height());
            button->setVisible(buttonsShown);
        }
    }
}

void LineControls::placeMarkers()
{
    const long shiftX = layoutValues().pageShiftX;
    const long first = settings().whole(S::firstVisibleLine);
    for (int i = 0; i < markerCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        // Every marker's left end and row are recomputed, and its right end goes back to the
        // default. Any playback position set earlier through setMarkerEnd is lost.
        markerX1_[k] = static_cast<double>(shiftX) + markerStart;
        // Example: 150 twips is 10 pixels below the top of display position first + i.
        markerY_[k] = static_cast<double>(LineTopY(layoutValues().referenceRow, first + i)) + markerDrop;
        setMarkerEnd(i, static_cast<double>(shiftX) + markerEnd);
    }
}

void LineControls::placeAll()
{
    SetTabPositions();
    placeTextBoxes();
    placeMarkers();
}

void LineControls::setMarkersVisible(bool on)
{
    for (QFrame* marker : markers_)
        marker->setVisible(on);
}

void LineControls::setMarkerEnd(int i, double xTwips)
{
    // Indices outside the markers are ignored.
    if (i < 0 || i >= markerCount)
        return;
    const auto k = static_cast<std::size_t>(i);
    const int x1 = pixels(markerX1_[k]);
    const int x2 = pixels(xTwips);
    // The frame spans between the stored left end and xTwips in either order; it is one pixel high
    // and at least one pixel wide. Example: 233 and 256 twips give pixels 16 and 17, so the width
    // is 1.
    markers_[k]->setGeometry(std::min(x1, x2), pixels(markerY_[k]), std::max(std::abs(x2 - x1), 1), 1);
}

void LineControls::boxEdited(int i)
{
    // Refills from placeTextBoxes set filling_ and are not stored.
    if (filling_)
        return;
    const long line = lineOfBox(i);
    if (line < 0)
        return;
    QPlainTextEdit* box = boxes_[static_cast<std::size_t>(i)];
    const std::string text = LyricsOfBoxText(box->toPlainText()).toStdString();
    // An unchanged text is neither stored nor allowed to mark the document modified.
    if (tables().lineLyrics[line] == text)
        return;
    tables().lineLyrics[line] = text;
    setDocumentModified(true);
    // The redraw gives the focus to the window; typing goes on in the box.
    const bool typing = box->hasFocus();
    RequestRedraw();
    if (typing)
        box->setFocus();
}

}  // namespace sonorel
