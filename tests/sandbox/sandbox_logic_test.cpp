/*
 * Checks the parts of the sandbox that need no running server: the outcome chosen by a payment
 * code, the text of services.ini, the command-line options and the XML answer. Each test passes
 * values straight to one function or class and compares the result. They share no state, so their
 * order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "sandbox/pay_commands.h"
#include "sandbox/pay_rules.h"
#include "sandbox/sandbox_options.h"
#include "sandbox/services_ini.h"

namespace tillora::sandbox {
namespace {

// The first of the last four digits picks the kind and the other three give its parameter. 1050
// means a discount of 50, while 6015 is scaled by 100 to 1500. 2000 gives 1, because a payment
// found at a query needs at least one query. Codes that are too short, end in letters or have no
// rule are paid at once with parameter 0.
TEST(RuleForCode, LastFourDigitsChooseTheOutcome) {
    using Kind = PayRule::Kind;
    const struct {
        std::string code;
        Kind kind;
        int parameter;
    } cases[] = {
        {"134567890123450000", Kind::PaidAtOnce, 0},
        {"134567890123451050", Kind::PaidWithDiscount, 50},
        {"134567890123452003", Kind::PaidAtQuery, 3},
        {"134567890123452000", Kind::PaidAtQuery, 1},
        {"134567890123453999", Kind::NeverPaid, 0},
        {"134567890123454000", Kind::Refused, 0},
        {"134567890123455000", Kind::NoSuchTrade, 0},
        {"134567890123456015", Kind::SlowThenPaid, 1500},
        {"134567890123458030", Kind::SlowThenUnknown, 3000},
        {"134567890123459999", Kind::PaidAtOnce, 0},
        {"25abcdefghijklmnop", Kind::PaidAtOnce, 0},
        {"42", Kind::PaidAtOnce, 0},
    };
    for (const auto& c : cases) {
        const PayRule rule = RuleForCode(c.code);
        EXPECT_EQ(rule.kind, c.kind) << c.code;
        EXPECT_EQ(rule.parameter, c.parameter) << c.code;
    }
}

TEST(ServicesIni, SectionsInOrderAndEntriesReplaced) {
    ServicesIni ini;
    ini.Set("pay", "Host", "https://127.0.0.1:1");
    ini.Set("account", "BaseUrl", "https://127.0.0.1:2");
    ini.Set("pay", "SignKey", "k");
    // Setting an existing key replaces its value where it stands, so Host stays ahead of SignKey
    // and "pay" ahead of "account".
    ini.Set("pay", "Host", "https://127.0.0.1:3");
    const std::string text = ini.Text();
    EXPECT_NE(text.find("[pay]\nHost=https://127.0.0.1:3\nSignKey=k\n\n[account]\nBaseUrl="),
              std::string::npos)
        << text;
}

TEST(ParseSandboxOptions, PortsAccountsAndErrors) {
    const OptionsParse ok = ParseSandboxOptions(
        {"--data", "d", "--pay-http-port", "0", "--account", "u1:p:w", "--write-services", "a"});
    ASSERT_TRUE(ok.options);
    EXPECT_EQ(ok.options->dataDir, "d");
    // Port 0 is accepted as a value, and a port that is not given keeps its default.
    EXPECT_EQ(ok.options->ports.at("pay-http"), 0);
    EXPECT_EQ(ok.options->ports.at("pay-https"), 8443);
    ASSERT_EQ(ok.options->accounts.size(), 1u);
    // The account text is split at its first colon only, so a password may contain colons.
    EXPECT_EQ(ok.options->accounts[0].password, "p:w");
    EXPECT_EQ(ok.options->writeServicesDir, "a");
    // The bad inputs are a port above 65535, an unknown option, an account without a colon and an
    // option without its value. Each leaves options empty and sets exit code 2.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--pay-http-port", "70000"},
          {"--cloudy-port", "1"},
          {"--account", "nopassword"},
          {"--data"}}) {
        const OptionsParse parsed = ParseSandboxOptions(bad);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.exitCode, 2);
    }
}

TEST(ZazavuXml, EscapedUtf8Document) {
    PayAnswer answer;
    answer.handled = true;
    answer.values = {{"Out_trade_no", "A<&>B"}, {"IsPaySuccess", "y"}};
    EXPECT_EQ(ZazavuXml(answer),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><Zazavu><ResultCode>1</ResultCode>"
              "<ResultMsg></ResultMsg><ResultVal><Out_trade_no>A&lt;&amp;&gt;B</Out_trade_no>"
              "<IsPaySuccess>y</IsPaySuccess></ResultVal></Zazavu>");
    // An unhandled answer has ResultCode 0 and leaves out ResultVal entirely, while a handled one
    // keeps ResultMsg even when it is empty.
    EXPECT_EQ(ZazavuXml({false, "系统无此笔交易", {}, "", 0}),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><Zazavu><ResultCode>0</ResultCode>"
              "<ResultMsg>系统无此笔交易</ResultMsg></Zazavu>");
}

}  // namespace
}  // namespace tillora::sandbox
