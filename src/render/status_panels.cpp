/*
 * Builds the texts of status panels 2 to 6 from the settings and the message table and sends them
 * through the redraw services, and draws a line's time signature and instrument name at its left.
 * StatusPanelTexts makes the five texts and RefreshStatusPanels writes them. The name drawing
 * reads the settings, score header and layout values, and leaves the music symbol font set when it
 * is done.
 */
#include "render/status_panels.h"

#include "marks/time_signature.h"
#include "model/layout_coordinates.h"
#include "model/layout_metrics.h"
#include "model/layout_values.h"
#include "model/score_header.h"
#include "model/settings.h"
#include "render/output_primitives.h"
#include "render/redraw_services.h"
#include "uitext/instrument_names.h"
#include "uitext/messages.h"

namespace sonorel {
namespace {

// A number in the general form: whole values without a decimal point.
QString general(double value)
{
    // Seven significant digits: 100.0 gives "100" and 0.5 gives "0.5".
    return QString::number(value, 'g', 7);
}

}  // namespace

std::array<QString, 5> StatusPanelTexts()
{
    const SettingsArray& s = settings();
    const MessageTexts& m = messages();
    const RedrawServices& r = redrawServices();
    const double maximum = r.scrollMaximum ? r.scrollMaximum() : s[S::lastLineIndex] + 1.0;
    return {
        m.TextSpeed + general(s[S::tempo]),
        m.TextMetre + general(s[S::beatsPerBar]) + u'/' + general(s[S::beatUnit]),
        m.TextTotal + general(s[S::voicesPerSystem]) + m.TextVoices,
        m.TextOrdinal + general(s[S::firstVisibleLine] + 1.0) + m.TextLine,
        m.TextTotal + general(maximum) + m.TextLine,
    };
}

void RefreshStatusPanels()
{
    const RedrawServices& r = redrawServices();
    if (!r.setStatusPanel)
        return;
    const std::array<QString, 5> texts = StatusPanelTexts();
    // Panel 1 is never written here: texts[0] goes to panel 2 and texts[4] to panel 6.
    for (int i = 0; i < 5; ++i)
        r.setStatusPanel(i + 2, texts[static_cast<std::size_t>(i)]);
}

void DrawInstrumentName(long column, long row, long d, long line)
{
    DrawTimeSignature(column, d, line);
    SettingsArray& s = settings();
    // This return comes before any font change, so nothing has to be restored on this path.
    if (s[S::hideInstrumentNames] == 1)
        return;
    OutSetFontSize(scoreHeader().font(FontSlotNo::Slot6).size * layoutValues().fontScale);
    OutSetFontName(layoutMetrics().DefaultFontName);
    // With columnStep 180, column 0 and no page shift, x is 180 + 30 = 210.
    const double x = scoreHeader().columnStep * (column + 1) + 30 + layoutValues().pageShiftX;
    const double y = static_cast<double>(LineTopY(row, d)) + 90 + s[S::lyricGap];
    OutSetCurrentX(static_cast<double>(roundEven(x)));
    OutSetCurrentY(static_cast<double>(roundEven(y)));
    const int v = static_cast<int>(((line % s.voices()) + s.voices()) % s.voices());
    const QString name = InstrumentDisplayName(static_cast<long>(roundEven(s.voiceProgram(v))),
                                               s.voicePercussion(v) != 0);
    if (!name.isEmpty())
        OutPrint(name);
    // Puts the music symbol font back for the drawing that follows.
    OutSetFontName(QString::fromLatin1(MusicSymbolFontName));
}

}  // namespace sonorel
