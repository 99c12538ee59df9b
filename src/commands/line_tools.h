#pragma once
// The two line tools of Toolbar3: "弧线" (an arc, tool kind 30) and "直线"
// (a straight line, tool kind 31). Choosing one releases the other and arms
// it for the next clicks.

#include <string>

namespace sonorel {

void LineToolClicked(const std::string& key);

}  // namespace sonorel
