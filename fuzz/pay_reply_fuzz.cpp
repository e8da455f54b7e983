// The pay server's reply, as each pay operation reads it.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "payclient/pay_operations.h"

using namespace tillora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzAppDir();  // the barcode payment's marker goes there
    const std::string reply(fuzz::BytesOf(data, size));
    PayEnv env = DefaultPayEnv();
    // This replaces the network call: whatever is posted, the answer is the fuzz bytes with the
    // status "OK". The lambda holds reply by reference, so reply must outlive each use of env.
    env.post = [&](const std::string&, const std::vector<std::string>&) {
        return HttpPostResult{reply, "OK"};
    };
    const PayEndpoints urls = BuildPayUrlDef("");
    const std::string order = "ReVav-10001-20240101120000";
    // All four operations run on the same reply bytes, so one input exercises each of their
    // readers in turn.
    PayBarCode(urls, "", "W", "", "店", "10001", "SK", order, "134567890123450000", "12.50", env);
    std::string tradeNo = "TS1";
    PayQuery(urls, "W", "10001", "SK", order, true, tradeNo, env);
    PayRefund(urls, "W", "10001", "SK", order, "TS1", "12.50", env);
    CancelPayOrder(urls, "W", "10001", order, "TS1", env);
    return 0;
}
