#include "app_fixture.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "model/cell_ops.h"
#include "model/new_score.h"
#include "model/process_state.h"
#include "model/startup_init.h"
#include "uitext/messages.h"

namespace sonorel::test {

void startModel()
{
    SetMessageTexts();
    InitializeProgram();
    SetVoiceKinds(1);  // numbered, as the new-score wizard leaves a jianpu score
    ResetScoreDefaults();
}

ScriptedDialogs& scriptDialogs(std::deque<std::optional<std::string>> answers)
{
    auto& script = processState<ScriptedDialogs>();
    script.answers = std::move(answers);
    script.asked.clear();
    appServices().chooseFile = [](const FileDialogRequest& r) -> std::optional<std::string> {
        auto& s = processState<ScriptedDialogs>();
        s.asked.push_back(r);
        if (s.answers.empty())
            return std::nullopt;
        auto answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    };
    return script;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace sonorel::test
