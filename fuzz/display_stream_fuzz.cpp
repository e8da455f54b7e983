// The customer-display byte stream from the POS, in chunks as the serial
// port delivers them (the first byte sets the chunk size).
#include <cstdint>
#include <string>

#include "capture/display_parse.h"
#include "fuzz_support.h"

using namespace tillora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunkSize = 1 + data[0] % 32;
    const std::string_view stream = fuzz::BytesOf(data + 1, size - 1);
    std::string displayBuf;
    for (std::size_t at = 0; at < stream.size(); at += chunkSize) {
        AppendDisplayChunk(displayBuf, stream.substr(at, chunkSize));
        std::string amount;
        if (ParseDisplayAmount(displayBuf, amount) &&
            (!IsDisplayAmountText(amount) ||
             displayBuf.find(kDisplayTotalCommand) != std::string::npos)) {
            __builtin_trap();
        }
        if (displayBuf.size() > 2 * kDisplayBufLimit) __builtin_trap();
    }
    return 0;
}
