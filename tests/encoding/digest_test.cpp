#include "encoding/digest.h"

#include <gtest/gtest.h>

namespace tillora {
namespace {

TEST(Md5, UpperCaseHexOfRfc1321Vectors) {
    EXPECT_EQ(Md5HexStr(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(Md5HexStr("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(Md5HexStr("message digest"), "F96B697D7CB7938D525A2F31AAF161D0");
}

TEST(Crc32, AllOnesStartIsTheOrdinaryCrc) {
    EXPECT_EQ(Crc32HexStr("123456789", 0xFFFFFFFFU), "CBF43926");
    EXPECT_EQ(Crc32HexStr("", 0xFFFFFFFFU), "00000000");
}

TEST(Crc32, OtherStartValuesAndLeadingZeros) {
    EXPECT_EQ(Crc32HexStr("", 0U), "FFFFFFFF");
    // zlib's crc32() continues from a previous CRC c as start ~c.
    EXPECT_EQ(Crc32HexStr("56789", ~0x9BE3E0A3U), "CBF43926");  // CRC of "1234"
    EXPECT_EQ(Crc32HexStr("", 0xFFFFFFF0U), "0000000F");
}

}  // namespace
}  // namespace tillora
