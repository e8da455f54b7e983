#pragma once

#include <string>

namespace tillora::sandbox {

// How the sandbox pay server answers a barcode payment, chosen by the last
// four digits of the customer's payment code, "RNNN" (see README.md):
//   R=1  paid at once, received amount = total minus NNN fen
//   R=2  pending, paid at the NNN-th query (0 counts as 1)
//   R=3  pending, never paid
//   R=4  refused by the server
//   R=5  pending; every query answers "系统无此笔交易"
//   R=6  the reply comes NNN x 100 ms late, then paid at once
//   R=8  the reply comes NNN x 100 ms late, pending; every query then answers
//        "系统无此笔交易"
//   anything else: paid at once
struct PayRule {
    enum class Kind {
        PaidAtOnce,
        PaidWithDiscount,
        PaidAtQuery,
        NeverPaid,
        Refused,
        NoSuchTrade,
        SlowThenPaid,
        SlowThenUnknown
    };
    Kind kind = Kind::PaidAtOnce;
    int parameter = 0;  // discount in fen, query number or delay in ms
};

PayRule RuleForCode(const std::string& code);

// The message of a refused payment.
inline constexpr const char* kRefusedMessage = "付款码已失效，请顾客刷新付款码后重试";

}  // namespace tillora::sandbox
