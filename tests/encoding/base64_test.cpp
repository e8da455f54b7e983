/*
 * Pins Base64 encoding to known pairs with none, one and two padding characters, and a decoder
 * that returns bytes or nothing instead of reporting an error.
 */
#include "encoding/base64.h"

#include <gtest/gtest.h>

namespace tillora {
namespace {

TEST(Base64, EncodesRfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64EncodeStr(plain), encoded);
        EXPECT_EQ(Base64DecodeStr(encoded), plain) << encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    std::string bytes;
    // The string contains a NUL byte, so both functions must go by the length and not stop at a
    // terminator.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    EXPECT_EQ(Base64DecodeStr(Base64EncodeStr(bytes)), bytes);
}

TEST(Base64, DecodingIsLenient) {
    EXPECT_EQ(Base64DecodeStr("Zm9"), "");          // three characters or fewer
    EXPECT_EQ(Base64DecodeStr("Zm9v\r\n"), "foo");  // remainder ignored
    // One whole group of four gives three bytes; the lone Y is dropped.
    EXPECT_EQ(Base64DecodeStr("Zm9vY"), "foo");
    EXPECT_EQ(Base64DecodeStr("!!!!").size(), 3U);  // foreign characters still yield bytes
}

}  // namespace
}  // namespace tillora
