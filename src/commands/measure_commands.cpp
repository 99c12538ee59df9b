/*
 * Both commands mark themselves as one-shot and run a compile pass: the hook-supplied pass when
 * one is set, otherwise the playback pass. The fill-rests flag is raised only around that pass by
 * a scope guard, and a redraw is requested afterwards.
 */
#include "commands/measure_commands.h"

#include "model/fill_rests_request.h"
#include "playback/compile_pass.h"
#include "model/process_state.h"
#include "model/settings.h"
#include "model/startup_services.h"
#include "model/view_hooks.h"

namespace sonorel {
namespace {

// Keeps FillRestsRequest at 1 for one scope, whatever leaves it.
class FillRestsScope {
public:
    // The destructor resets the flag even when the compile throws. Copying is forbidden, so only
    // one guard clears it.
    FillRestsScope() { FillRestsRequest() = 1; }
    ~FillRestsScope() { FillRestsRequest() = 0; }
    FillRestsScope(const FillRestsScope&) = delete;
    FillRestsScope& operator=(const FillRestsScope&) = delete;
};

}  // namespace

MeasureCommandServices& measureCommandServices()
{
    return processState<MeasureCommandServices>();
}

void ToggleErrorCheck()
{
    SettingsArray& s = settings();
    s[S::oneShotCommand] = 1;
    s.toggle(S::errorCheckMode);
    callService(measureCommandServices().setButtonPressed, std::string("a24"), s[S::errorCheckMode] == 1);
    if (const auto& compile = compileForErrorCheck())
        compile();
    else
        CompileScoreForPlayback();
    RequestRedraw();
}

void AutoFillRests()
{
    settings()[S::oneShotCommand] = 1;
    {
        FillRestsScope request;
        if (const auto& compile = compileForErrorCheck())
            compile();
        else
            CompileScoreFillingRests();
        RequestRedraw();
    }
}

}  // namespace sonorel
