#pragma once
// Chinese wording of a system error number, for messages that tell the user
// why a file or device could not be used and what to do about it.
#include <string>

// What went wrong, in Chinese, with a hint where one helps, e.g.
// "磁盘已满，请腾出空间后再试". Unknown numbers give "系统错误 N".
std::string SystemErrorText(int errorNumber);
