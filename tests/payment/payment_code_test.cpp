/*
 * Table tests for two steps that follow each other: a scanned code is classified by its length and
 * first two characters, and that kind together with a channel letter gives the pay type.
 */
#include <gtest/gtest.h>

#include <string>

#include "payment/payment_code.h"

namespace tillora {
namespace {

TEST(ClassifyPaymentCode, LengthAndPrefixDecide) {
    // The rows sit on both sides of each limit. WeChat accepts 18 characters but not 17 or 19,
    // Alipay accepts 16 and 25 but not 15 or 26. At 18 characters both are possible, so the prefix
    // decides.
    const struct {
        std::string code;
        int kind;
    } cases[] = {
        {"134567890123456789", kCodeWeChat},           // 18, "13"
        {"104567890123456789", kCodeWeChat},           // 18, "10"
        {"154567890123456789", kCodeWeChat},           // 18, "15"
        {"13456789012345678", kCodeUnknown},           // 17, WeChat prefix
        {"1345678901234567890", kCodeUnknown},         // 19, WeChat prefix
        {"164567890123456789", kCodeUnknown},          // 18, "16"
        {"284567890123456789", kCodeAlipay},           // 18, "28"
        {"2545678901234567", kCodeAlipay},             // 16, "25"
        {"3045678901234567890123456", kCodeAlipay},    // 25, "30"
        {"25456789012345678901234567", kCodeUnknown},  // 26
        {"254567890123456", kCodeUnknown},             // 15
        {"31456789012345678", kCodeUnknown},           // "31"
        {"24456789012345678", kCodeUnknown},           // "24"
        {"25abcdefghijklmnop", kCodeAlipay},           // rest not examined
        {"13abcdefghijklmnop", kCodeWeChat},
        {"", kCodeUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyPaymentCode(c.code), c.kind) << c.code;
}

TEST(PayTypeForChannel, CrossedAggregatorLettersAndUnchangedCases) {
    // Channel S gives pay types starting with L, and channel L gives those starting with S. D
    // ignores the code kind. Where nothing matches, as with the lower-case "g", the previous pay
    // type must survive.
    const struct {
        int kind;
        std::string channel;
        std::string before;
        std::string after;
    } cases[] = {
        {kCodeWeChat, "G", "", "W"},   {kCodeAlipay, "G", "", "A"},
        {kCodeWeChat, "S", "", "LW"},  {kCodeAlipay, "S", "", "LA"},
        {kCodeWeChat, "L", "", "SW"},  {kCodeAlipay, "L", "", "SA"},
        {kCodeWeChat, "D", "", "D"},   {kCodeAlipay, "D", "", "D"},
        {kCodeUnknown, "D", "", "D"},  {kCodeUnknown, "G", "", ""},
        {kCodeUnknown, "S", "X", "X"}, {kCodeUnknown, "L", "", ""},
        {kCodeWeChat, "X", "", ""},    {kCodeAlipay, "g", "keep", "keep"},
    };
    for (const auto& c : cases) {
        std::string payType = c.before;
        PayTypeForChannel(c.kind, c.channel, payType);
        EXPECT_EQ(payType, c.after) << c.kind << " " << c.channel;
    }
}

}  // namespace
}  // namespace tillora
