#include "dialogs/conversion_settings.h"

#include "edit/bar_line_setup.h"
#include "edit/set_up_voices.h"
#include "midiin/midi_keyboard_entry.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

constexpr int VoiceCounts[] = {1, 2, 4, 8, 16};
constexpr int QuickClickMs = 300;
constexpr int ClicksBeforeHelp = 3;  // the click that takes the count above this shows the help

// The remainder in 0 .. m - 1, also for a negative value.
long long wrap(long long value, long long m)
{
    const long long r = value % m;
    return r < 0 ? r + m : r;
}

// The time of the last background click, to the millisecond (the settings
// array's single-precision copy cannot hold a clock reading exactly).
struct ConversionClicks {
    std::optional<std::int64_t> last;
};

}  // namespace

int ConversionVoiceCountOf(long long index)
{
    return index >= 0 && index < 5 ? VoiceCounts[index] : 0;
}

QString ConversionVoiceCountCaption(long long index)
{
    const int count = ConversionVoiceCountOf(index);
    return count == 0 ? QString() : QStringLiteral("声部数目 %1").arg(count);
}

QString ConversionTargetVoiceCaption(long long targetVoice)
{
    return QStringLiteral("第几声部 %1").arg(targetVoice + 1);
}

QString ConversionSpacingCaption(long long spacing)
{
    // The number as the classic number-to-text form writes it: a blank
    // where a negative number has its sign.
    return QStringLiteral("转换空隔") + (spacing < 0 ? QString() : QStringLiteral(" ")) + QString::number(spacing);
}

void LoadConversionSettings()
{
    SettingsArray& s = settings();
    if (const int count = ConversionVoiceCountOf(s.whole(S::convVoiceCountIndex)))
        s[S::convVoiceCount] = static_cast<float>(count);
}

void CycleConversionVoiceCount()
{
    SettingsArray& s = settings();
    const long long index = wrap(s.whole(S::convVoiceCountIndex) + 1, 5);
    s[S::convVoiceCountIndex] = static_cast<float>(index);
    s[S::convVoiceCount] = static_cast<float>(ConversionVoiceCountOf(index));
    s[S::convTargetVoice] = 0;
}

void CycleConversionTargetVoice()
{
    SettingsArray& s = settings();
    if (s.whole(S::convVoiceCount) == 0)
        s[S::convVoiceCount] = 1;
    const int count = ConversionVoiceCount();
    s[S::convTargetVoice] = static_cast<float>(wrap(s.whole(S::convTargetVoice) + 1, count));
}

void CycleConversionSpacing()
{
    SettingsArray& s = settings();
    s[S::conversionSpacing] = static_cast<float>(wrap(s.whole(S::conversionSpacing), 8) + 1);
}

int ConversionVoiceCount()
{
    const long long count = settings().whole(S::convVoiceCount);
    return count >= 1 && count <= 16 ? static_cast<int>(count) : 1;
}

bool ConversionBackgroundClick(std::int64_t nowMs)
{
    SettingsArray& s = settings();
    std::optional<std::int64_t>& last = processState<ConversionClicks>().last;
    const bool quick = last && nowMs - *last < QuickClickMs;
    last = nowMs;
    s[ConversionClickTimeField] = static_cast<float>(nowMs);
    if (!quick) {
        s[ConversionClickCountField] = 0;
        return false;
    }
    s[ConversionClickCountField] += 1;
    if (s[ConversionClickCountField] <= ClicksBeforeHelp)
        return false;
    s[ConversionClickCountField] = 0;
    return true;
}

bool StartNumberedConversion(std::optional<int> chosenKey)
{
    SettingsArray& s = settings();
    const int count = ConversionVoiceCount();
    if (static_cast<float>(count) != s[S::voicesPerSystem]) {
        if (ConfirmVoiceChange(count) != 2)
            return false;
        s[S::voicesPerSystem] = static_cast<float>(count);
        callService(setUpVoicesHooks().markVoiceCount);
        ClearBarLinesAndUndo();
        RequestRedraw();
    }
    BeginMidiJianpuInput();
    // A key the user chose for this conversion holds over the key in force.
    if (chosenKey) {
        s[S::transcriptionKey] = static_cast<float>(*chosenKey);
        BuildMidiPitchTable();
    }
    return true;
}

}  // namespace sonorel
