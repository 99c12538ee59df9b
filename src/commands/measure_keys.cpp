/*
 * Arms the key tool and opens the dialog that fits the score kind. It also applies the metre
 * presets to both the settings and the first section record, and registers these commands in the
 * key-handler table. A dialog hook left empty shows a not-available notice in status panel 1
 * instead.
 */
#include "commands/measure_keys.h"

#include <QString>
#include <span>

#include "commands/key_handlers.h"
#include "commands/measure_commands.h"
#include "model/drawing_state.h"
#include "model/key_signature_tool.h"
#include "model/midi_output.h"
#include "model/palette_glyphs.h"
#include "model/process_state.h"
#include "model/score_tables.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/tool_state.h"
#include "model/view_hooks.h"
#include "platform/message_box.h"
#include "render/redraw_services.h"

namespace sonorel {
namespace {

constexpr int TrebleClefButton = 10;
const char* const NotAvailable = "该功能尚未提供。";

void showDialog(const std::function<void()>& dialog)
{
    if (dialog)
        dialog();
    else
        callService(redrawServices().setStatusPanel, 1, QString::fromUtf8(NotAvailable));
}

void numberedKeyDialog()
{
    showDialog(measureKeyServices().showNumberedKeyDialog);
}

void staffKeyDialog()
{
    // The treble clef is written before every opening, so the staff dialog starts with it whatever
    // was chosen before.
    keyDialogValues().五线谱谱号 = TrebleClefButton;
    showDialog(measureKeyServices().showStaffKeyDialog);
}

}  // namespace

MeasureKeyServices& measureKeyServices()
{
    return processState<MeasureKeyServices>();
}

void SelectKeyTool()
{
    SettingsArray& s = settings();
    s[S::toolSubMode] = 0;
    toolState().CurrentSymbol = KeyToolSymbol;
    s[S::keyDialogTarget] = 0;
    cursorGlyph().code = KeyToolGlyph;
    // Kind 1 opens the numbered dialog, kind 2 the staff one, and kind 3 asks first; any other
    // kind only arms the tool.
    switch (drawingState().ScoreKind) {
    case 1:
        numberedKeyDialog();
        break;
    case 2:
        staffKeyDialog();
        break;
    case 3:
        // Only Yes clears the clef choice and goes to the numbered dialog. No and Cancel both fall
        // through to the staff dialog with its treble preset.
        if (AskYesNoCancel(KeyKindQuestion, KeyKindTitle) == BoxAnswer::yes) {
            keyDialogValues().五线谱谱号 = 0;
            numberedKeyDialog();
        } else {
            staffKeyDialog();
        }
        break;
    default:
        break;
    }
}

void ApplyMetrePreset(int beatsPerBar)
{
    const bool threeFour = beatsPerBar == 3;
    SettingsArray& s = settings();
    SectionRecord& start = tables().sections[0];
    s[S::oneShotCommand] = 1;
    // The settings and section 0 get the same values, so the score start carries the metre as
    // well.
    s[S::beatsPerBar] = static_cast<float>(beatsPerBar);
    start.beatsPerBar() = beatsPerBar;
    s[S::beatUnit] = 4;
    start.beatUnit() = 4;
    if (threeFour)
        callService(measureKeyServices().setDialogMetre, 3, 4);
    // Beat velocities are written from beat 0: 3/4 sets three and 4/4 sets four, so a 3/4 preset
    // leaves the fourth beat's stored velocity untouched.
    static constexpr int threeFourAccents[] = {120, 105, 90};
    static constexpr int fourFourAccents[] = {120, 100, 110, 90};
    const std::span<const int> accents = threeFour ? std::span<const int>(threeFourAccents)
                                                   : std::span<const int>(fourFourAccents);
    for (std::size_t b = 0; b < accents.size(); ++b) {
        s.scoreBeatVelocity(static_cast<int>(b)) = static_cast<float>(accents[b]);
        start.beatVelocity(static_cast<int>(b)) = accents[b];
    }
    if (!threeFour)
        callService(measureKeyServices().setDialogMetre, 4, 4);
    RequestRedraw();
}

void RegisterMeasureKeys()
{
    SetKeyHandler(24, [] { ToggleErrorCheck(); });
    SetKeyHandler(42, [] { SelectKeyTool(); });
    SetKeyHandler(48, [] { ApplyMetrePreset(3); });
    SetKeyHandler(72, [] { ApplyMetrePreset(4); });
}

}  // namespace sonorel
