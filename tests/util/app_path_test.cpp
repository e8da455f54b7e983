#include "util/app_path.h"

#include <gtest/gtest.h>

namespace tillora {
namespace {

TEST(AppPath, AddPathDelim) {
    EXPECT_EQ(AddPathDelim("  /opt/tillora  "), "/opt/tillora/");
    EXPECT_EQ(AddPathDelim("/opt/tillora/"), "/opt/tillora/");
    EXPECT_EQ(AddPathDelim(""), "");
    EXPECT_EQ(AddPathDelim("   "), "");
}

TEST(AppPath, OverrideTakesAbsoluteFolderWithDelimiter) {
    SetAppPath("/tmp/desk2");
    EXPECT_EQ(GetAppPath(), "/tmp/desk2/");
}

}  // namespace
}  // namespace tillora
