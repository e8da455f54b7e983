/*
 * Checks that the channel name joins title, session number and user name with hyphens, using
 * values asked from Windows directly.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "app/instance/instance_name.h"
#include "encoding/wide_win.h"

namespace tillora {
namespace {

TEST(WinInstanceName, TitleSessionAndUser) {
    DWORD session = 0;
    ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    wchar_t user[257] = {};
    // GetUserNameW reads this as the buffer's capacity in characters, terminator included, and
    // overwrites it with the length used.
    DWORD size = 257;
    ASSERT_TRUE(GetUserNameW(user, &size));
    const std::string name = SessionChannelName("TilloraV1");
    EXPECT_EQ(name, "TilloraV1-" + std::to_string(session) + "-" + WideToUtf8(user));
    EXPECT_GT(std::wcslen(user), 0u);
    EXPECT_EQ(SessionChannelName("TilloraV1"), name);  // a second start finds the same name
}

}  // namespace
}  // namespace tillora
