// The printing texts built from values: the elapsed time of a picture
// export and the failure messages.

#include "uitext/print_messages.h"

#include <gtest/gtest.h>

#include <utility>

namespace sonorel {
namespace {

TEST(PrintMessages, SecondsAreGroupedWithFourDecimals)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0.0000"},         {0.25, "0.2500"},        {1.23456, "1.2346"},
        {999.5, "999.5000"},   {1234.5, "1,234.5000"},  {1234567.125, "1,234,567.1250"},
        {-0.00001, "0.0000"},  {-2.5, "-2.5000"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatSeconds(seconds), QString::fromUtf8(text)) << seconds;
    EXPECT_EQ(MsgSavedIn(1.5), QStringLiteral("保存成功！\r时间：1.5000"));
}

TEST(PrintMessages, AFailureSaysWhereThePrintingStoppedAndWhy)
{
    EXPECT_EQ(MsgPrintFailed(QStringLiteral("卡纸"), 3), QStringLiteral("打印出错，已停止打印（第 3 页）：卡纸"));
    EXPECT_EQ(MsgPrintFailed(QStringLiteral("磁盘已满"), std::nullopt), QStringLiteral("打印出错，没有完成打印：磁盘已满"));
}

}  // namespace
}  // namespace sonorel
