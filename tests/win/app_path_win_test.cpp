/*
 * Checks the program folder, its override and the process names against what Windows itself
 * reports, with text compared in UTF-8.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "encoding/wide_win.h"
#include "util/app_path.h"
#include "util/system_info.h"

namespace tillora {
namespace {

std::wstring ModulePath() {
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    return std::wstring(buffer, n);
}

// Runs before any test sets the folder: the default is the executable's.
TEST(WinAppPath, DefaultsToTheExecutablesFolderWithBackslash) {
    const std::wstring exe = ModulePath();
    // The + 1 keeps the last backslash, because GetAppPath is expected to end with one.
    const std::string folder = WideToUtf8(exe.substr(0, exe.rfind(L'\\') + 1));
    EXPECT_EQ(GetAppPath(), folder);
    EXPECT_EQ(PathDelim(), '\\');
    EXPECT_EQ(ProgramBaseName(), "Tillora");
}

TEST(WinAppPath, OverrideKeepsAChineseFolderInUtf8) {
    // The folder is given without its final backslash and must come back with it. The setting
    // outlives this test.
    SetAppPath("C:\\收银台\\二号机");
    EXPECT_EQ(GetAppPath(), "C:\\收银台\\二号机\\");
}

TEST(WinSystemInfo, ComputerAndProcessNames) {
    EXPECT_FALSE(GetComputerNameStr().empty());
    const std::wstring exe = ModulePath();
    EXPECT_EQ(GetProcessExeName(static_cast<long>(GetCurrentProcessId())),
              WideToUtf8(exe.substr(exe.rfind(L'\\') + 1)));
    // An id without a process gives an empty name.
    EXPECT_EQ(GetProcessExeName(999999999), "");
}

}  // namespace
}  // namespace tillora
