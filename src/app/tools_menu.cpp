#include "app/tools_menu.h"

#include <QString>

#include "model/settings.h"

namespace sonorel {
namespace {

// A number as the menu shows it: no leading blank, no trailing zeros.
std::string plainNumber(float v)
{
    return QString::number(static_cast<double>(v), 'g', 7).toStdString();
}

// A positive number written with the blank in front that stands for its sign.
std::string signedNumber(float v)
{
    return (v >= 0 ? " " : "") + plainNumber(v);
}

}  // namespace

std::string DebugNoteCaption(bool add)
{
    return plainNumber(settings()[S::debugNoteCount]) + (add ? " 加五个音符" : " 减五个音符");
}

std::string StepDebugNoteCount(int delta)
{
    SettingsArray& s = settings();
    float& count = s[S::debugNoteCount];
    if (delta > 0 && count < 100)
        count += 5;
    else if (delta < 0 && count > 5)
        count -= 5;
    return "系统信息:调试音符数 =" + signedNumber(count);
}

std::string StepDebugTempo(int delta)
{
    SettingsArray& s = settings();
    float& tempo = s[S::tempo];
    if (delta > 0 && tempo < 580)
        tempo += 20;
    else if (delta < 0 && tempo > 30)
        tempo -= 20;
    return "调试速度:" + signedNumber(tempo);
}

}  // namespace sonorel
