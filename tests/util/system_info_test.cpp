/*
 * Checks the computer name and the lookup of a program's file name by process id.
 */
#include "util/system_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace tillora {
namespace {

TEST(SystemInfo, ComputerNameIsNeverEmpty) {
    EXPECT_FALSE(GetComputerNameStr().empty());
}

TEST(SystemInfo, ProcessExeName) {
#ifdef _WIN32
    EXPECT_EQ(GetProcessExeName(getpid()), "test_util.exe");
#else
    // This is the test program's own file name, so renaming the target breaks it.
    EXPECT_EQ(GetProcessExeName(getpid()), "test_util");
#endif
    EXPECT_EQ(GetProcessExeName(0), "");
    EXPECT_EQ(GetProcessExeName(999999999), "");
}

}  // namespace
}  // namespace tillora
