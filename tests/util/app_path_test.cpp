/*
 * Checks how a folder path gets its trailing delimiter, and that a folder set by the caller is
 * returned in that form.
 */
#include "util/app_path.h"

#include <gtest/gtest.h>

namespace tillora {
namespace {

TEST(AppPath, AddPathDelim) {
    const std::string delim(1, PathDelim());
    EXPECT_EQ(AddPathDelim("  /opt/tillora  "), "/opt/tillora" + delim);
    EXPECT_EQ(AddPathDelim("/opt/tillora/"), "/opt/tillora/");
    EXPECT_EQ(AddPathDelim("desk" + delim), "desk" + delim);
    // Blank input stays empty; a lone delimiter would name the root folder instead.
    EXPECT_EQ(AddPathDelim(""), "");
    EXPECT_EQ(AddPathDelim("   "), "");
}

TEST(AppPath, OverrideTakesAbsoluteFolderWithDelimiter) {
#ifdef _WIN32
    SetAppPath("C:\\tmp\\desk2");
    EXPECT_EQ(GetAppPath(), "C:\\tmp\\desk2\\");
#else
    SetAppPath("/tmp/desk2");
    EXPECT_EQ(GetAppPath(), "/tmp/desk2/");
#endif
}

}  // namespace
}  // namespace tillora
