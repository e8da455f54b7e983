#pragma once

#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tillora::sandbox {

// A fault a test arms for the next pay requests of one command (or of any).
struct PayFault {
    enum class Mode {
        Stall,        // wait `stallMs`, then answer normally
        DropBefore,   // close the connection without handling the request
        DropAfter,    // handle the request, then close without a reply
        Http500,      // answer HTTP 500 without handling the request
        Truncated,    // handle it, send the first half of the reply
        Invalid,      // handle it, send a body that is not a Zazavu document
        NoSuchTrade,  // handle it, answer "系统无此笔交易" all the same
    };
    Mode mode = Mode::Stall;
    std::string command;  // ActionCmd it applies to; empty: any
    int count = 1;        // requests it still applies to
    int stallMs = 0;
};

// Faults armed through POST /test/fault and taken by the pay handlers.
class PayFaults {
public:
    // Form fields: mode (stall, drop-before, drop-after, http500, truncated,
    // invalid, no-such-trade, or clear to disarm all), command, count, ms.
    // "OK" or why the form is refused.
    std::string Arm(const httplib::Params& form);

    // The fault for a request of `command`, using up one of its count.
    std::optional<PayFault> Take(const std::string& command);

private:
    std::mutex mutex_;
    std::vector<PayFault> armed_;
};

// Ends a response by closing the connection after its headers, so the client
// sees its request sent and no reply.
void DropConnection(httplib::Response& response);

}  // namespace tillora::sandbox
