/*
 * Reaches the process-wide curve hooks and jump-label state, and builds the volta label from the
 * dialog's digit buttons. Opening clears the rows, each digit sets one row, and confirming joins
 * the filled rows into the stored label.
 */
#include "model/curve_input_hooks.h"

#include "model/process_state.h"

namespace sonorel {

CurveInputHooks& curveInputHooks()
{
    return processState<CurveInputHooks>();
}

JumpLabelState& jumpLabelState()
{
    return processState<JumpLabelState>();
}

void JumpLabelOpened()
{
    for (std::string& part : jumpLabelState().rowParts)
        part.clear();
}

void JumpLabelDigit(int member)
{
    if (member < 0 || member > 35)
        return;
    // Button 12 sets row 1 to "3"; a later digit in the same row replaces it.
    jumpLabelState().rowParts[static_cast<std::size_t>(member / 9)] = std::to_string(member % 9);
}

void JumpLabelConfirmed()
{
    JumpLabelState& s = jumpLabelState();
    std::string label;
    for (const std::string& part : s.rowParts)
        if (!part.empty())
            label += part + ".";
    s.label = label;
}

std::string 跳转rt()
{
    return jumpLabelState().label;
}

}  // namespace sonorel
