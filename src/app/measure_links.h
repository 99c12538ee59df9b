#pragma once
// Links the bar-line and duration-check commands to the main window's
// services: 加小节线 and the automatic bar lines of new and growing scores,
// and the pressed state of the duration-check button.

namespace sonorel {

void LinkMeasureServices();

}  // namespace sonorel
