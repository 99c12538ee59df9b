#pragma once
// The texts a window gives itself when it loads: its caption and the texts of
// the controls it names. Controls not named keep the texts they were built with.

#include <QString>
#include <vector>

namespace sonorel {

struct ControlText {
    const char* control;  // the control's object name
    QString text;
};

struct WindowTexts {
    QString caption;
    std::vector<ControlText> controls;
};

}  // namespace sonorel
