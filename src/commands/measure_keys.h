#pragma once
// The tool-bar keys that set score-wide musical values: "a42" key selection
// (arms the key tool through the key dialog that suits the score), "a48" and
// "a72" the 3/4 and 4/4 metre presets, "a24" the duration error check.

#include <functional>

namespace sonorel {

struct MeasureKeyServices {
    // The numbered-key dialog "选择调性", modal; it leaves the chosen key in
    // keyDialogValues().ChosenKeyCode.
    std::function<void()> showNumberedKeyDialog;
    // The staff key dialog, modal; it reads and leaves its choices in
    // keyDialogValues().
    std::function<void()> showStaffKeyDialog;
    // The settings dialog's beats-per-bar and beat-unit controls; their change
    // handlers write the metre again and enable that many beat sliders.
    std::function<void(int beatsPerBar, int beatUnit)> setDialogMetre;
};

MeasureKeyServices& measureKeyServices();

// The key tool's kind and cursor glyph.
inline constexpr int KeyToolSymbol = 210;
inline constexpr int KeyToolGlyph = 120;

// "a42": arms the key tool and asks for the key. A numbered score opens the
// numbered-key dialog, a staff score the staff key dialog (treble clef
// preset); a mixed score first asks which kind: Yes numbered, No or Cancel
// staff. A dialog not yet available leaves the values last chosen and says
// so in the status bar.
void SelectKeyTool();

// "a48" (3 beats) and "a72" (4 beats): the score's metre n/4 with its beat
// accents, in the settings and in the score-start section record, then a
// redraw. Sets oneShotCommand.
void ApplyMetrePreset(int beatsPerBar);

// Registers "a24", "a42", "a48" and "a72" in the dispatcher's key table.
void RegisterMeasureKeys();

// The question "a42" asks in a mixed score.
inline const char* const KeyKindQuestion = "请选择调号的类型，是为简谱，否为五线谱";
inline const char* const KeyKindTitle = "混排谱调号选择";

}  // namespace sonorel
