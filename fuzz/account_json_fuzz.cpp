// The account web server's JSON replies: the envelope, the login and the bill
// list, the latter two through the real HTTP transport on loopback.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "settings/account_api.h"

using namespace tillora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ReplyServer& server = fuzz::ReplyServer::Instance();
    fuzz::FuzzAppDir("[account]\nBaseUrl=http://127.0.0.1:" + std::to_string(server.port()) + "\n");
    const std::string reply(fuzz::BytesOf(data, size));
    ParseJsResult(reply);
    server.SetBody(reply);
    AccountLogin("10001", "demo1234", "店");
    std::vector<BillRow> table;
    GetFlowList(table, "10001", "2024-01-01 00:00:00", "2024-01-02 00:00:00", 0, 20);
    return 0;
}
