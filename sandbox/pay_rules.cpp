/*
 * Maps the last four characters of a payment code to an outcome. A code that is too short, or has
 * a non-digit among them, gets the default rule.
 */
#include "sandbox/pay_rules.h"

namespace tillora::sandbox {

PayRule RuleForCode(const std::string& code) {
    if (code.size() < 4) return {};
    const std::string tail = code.substr(code.size() - 4);
    for (char c : tail) {
        if (c < '0' || c > '9') return {};
    }
    // The characters are known to be three digits, so stoi cannot throw. "6025" gives 25, which
    // case '6' turns into 2500 ms.
    const int parameter = std::stoi(tail.substr(1));
    switch (tail[0]) {
        case '1':
            return {PayRule::Kind::PaidWithDiscount, parameter};
        case '2':
            return {PayRule::Kind::PaidAtQuery, parameter == 0 ? 1 : parameter};
        case '3':
            return {PayRule::Kind::NeverPaid, 0};
        case '4':
            return {PayRule::Kind::Refused, 0};
        case '5':
            return {PayRule::Kind::NoSuchTrade, 0};
        case '6':
            return {PayRule::Kind::SlowThenPaid, parameter * 100};
        case '8':
            return {PayRule::Kind::SlowThenUnknown, parameter * 100};
        default:
            return {};
    }
}

}  // namespace tillora::sandbox
