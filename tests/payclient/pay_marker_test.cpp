#include "payclient/pay_marker.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_app_dir.h"

namespace tillora {
namespace {

// A marker holds the customer's payment code: no one but the owner reads it.
TEST(WritePayMarker, MarkerIsOwnerOnly) {
    TempAppDir dir;
    const std::string marker = PayMarkerPath("SHOP02", "ReVav-SHOP02-1", "");
    ASSERT_EQ(WritePayMarker(marker, {"auth_code=134567890123450000"}), "OK");
#ifndef _WIN32  // Windows gives it an owner-only access list, which Wine does not keep
    EXPECT_EQ(std::filesystem::status(marker).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
}

}  // namespace
}  // namespace tillora
