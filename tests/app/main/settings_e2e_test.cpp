// The settings window end to end: the real program under a private Xvfb,
// opened from the main window's menu, driven by xdotool.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"
#include "sandbox_process.h"

namespace tillora::test {
namespace {

using namespace std::chrono_literals;

const char kMainWindow[] = "^Tillora-Win版$";
const char kSettingsWindow[] = "^Tillora-参数设置$";
const char kConfirm[] = "^确认信息$";
// Client pixels of the settings window (848 x 543; the right-hand area
// starts at 181, its page area at y 49).
constexpr int kMenuX = 90;
constexpr int kPayMenuY = 131 + 44 + 22;
constexpr int kHalfTranX = 181 + 48;
constexpr int kHalfTranY = 49 + 300 + 12;
constexpr int kSaveX = 181 + 517 + 60;
constexpr int kSaveY = 542 - 50 + 25;
constexpr int kLogOffX = 181 + 140 + 50;
constexpr int kLogOffY = 49 + 230 + 14;
constexpr int kCloseX = 181 + 666 - 24;
constexpr int kCloseY = 25;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SettingsE2eTest : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = desktop_.Start(); !missing.empty()) {
            GTEST_SKIP() << "no private desktop: " << missing;
        }
        sandbox_ = std::make_unique<SandboxProcess>();
        ASSERT_EQ(sandbox_->error(), "");
        ASSERT_NE(Cli({"settings", "set", "UserId=10001", "UserPass=demo1234", "StoreName=一号店",
                       "NetPay=G", "NetPaySound=N", "PopFormHalfTran=N", "KeyTimeOut=30",
                       "SpyLdType=N", "UseWholeKeyHook=N", "HotKeyMain="}),
                  "");
    }

    std::string Cli(std::vector<std::string> words) const {
        words.insert(words.begin(), {std::string(TILLORA_BIN_DIR) + "/tillora-cli", "--app-dir",
                                     sandbox_->appDir()});
        return DesktopSession::Run(words);
    }

    // The settings window opened through the title bar's menu.
    std::string OpenSettings(const std::string& main) {
        DesktopSession::Activate(main);
        DesktopSession::ClickAt(main, 24, 24);
        std::this_thread::sleep_for(500ms);
        DesktopSession::Key("s");
        return DesktopSession::WaitWindow(kSettingsWindow);
    }

    DesktopSession desktop_;
    std::unique_ptr<SandboxProcess> sandbox_;
};

TEST_F(SettingsE2eTest, SaveReachesTheFileAndLogOffWithCloseChangesNothing) {
    desktop_.Spawn({std::string(TILLORA_BIN_DIR) + "/tillora", "--app-dir", sandbox_->appDir()},
                   sandbox_->appDir() + "tillora-out.log");
    const std::string main = DesktopSession::WaitWindow(kMainWindow);
    ASSERT_NE(main, "");
    ASSERT_TRUE(WaitUntil([this] {
        return sandbox_->Log().find("user-login 10001 ok") != std::string::npos;
    })) << sandbox_->Log();
    std::this_thread::sleep_for(1s);

    std::string settings = OpenSettings(main);
    ASSERT_NE(settings, "") << "the menu did not open the settings window";
    DesktopSession::ClickAt(settings, kMenuX, kPayMenuY);
    std::this_thread::sleep_for(300ms);
    DesktopSession::ClickAt(settings, kHalfTranX, kHalfTranY);
    std::this_thread::sleep_for(300ms);
    DesktopSession::ClickAt(settings, kSaveX, kSaveY);
    EXPECT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kSettingsWindow); }));
    EXPECT_NE(Cli({"settings", "show"}).find("PopFormHalfTran=Y"), std::string::npos);

    const std::string file = sandbox_->appDir() + "tillora.dat";
    const std::string before = FileBytes(file);
    settings = OpenSettings(main);
    ASSERT_NE(settings, "");
    DesktopSession::ClickAt(settings, kLogOffX, kLogOffY);
    const std::string confirm = DesktopSession::WaitWindow(kConfirm);
    ASSERT_NE(confirm, "") << "no confirmation for the log-off";
    DesktopSession::Activate(confirm);
    DesktopSession::Key("alt+o");
    EXPECT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kConfirm); }));
    DesktopSession::ClickAt(settings, kCloseX, kCloseY);
    EXPECT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kSettingsWindow); }));
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_NE(Cli({"settings", "show"}).find("UserId=10001"), std::string::npos);
}

// A log-off saved while the desk runs logged in counts from the next start:
// "立即重启" ends this instance and a new one of the same program folder
// starts, past the one-instance guard.
TEST_F(SettingsE2eTest, SavedLogOffRestartsTheProgram) {
    const pid_t first =
        desktop_.Spawn({std::string(TILLORA_BIN_DIR) + "/tillora", "--app-dir", sandbox_->appDir()},
                       sandbox_->appDir() + "tillora-out.log");
    const std::string main = DesktopSession::WaitWindow(kMainWindow);
    ASSERT_NE(main, "");
    ASSERT_TRUE(WaitUntil([this] {
        return sandbox_->Log().find("user-login 10001 ok") != std::string::npos;
    })) << sandbox_->Log();
    std::this_thread::sleep_for(1s);

    const std::string settings = OpenSettings(main);
    ASSERT_NE(settings, "");
    DesktopSession::ClickAt(settings, kLogOffX, kLogOffY);
    const std::string confirm = DesktopSession::WaitWindow(kConfirm);
    ASSERT_NE(confirm, "");
    DesktopSession::Activate(confirm);
    DesktopSession::Key("alt+o");
    EXPECT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kConfirm); }));
    DesktopSession::ClickAt(settings, kSaveX, kSaveY);
    const std::string question = DesktopSession::WaitWindow("^重启后生效$");
    ASSERT_NE(question, "") << "no restart offered";
    DesktopSession::Activate(question);
    DesktopSession::Key("alt+r");
    int exitCode = -1;
    EXPECT_TRUE(WaitUntil([&] { return DesktopSession::Ended(first, &exitCode); }));
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(DesktopSession::WaitWindow(kMainWindow), "") << "no new instance";
    EXPECT_NE(Cli({"settings", "show"}).find("\nUserId=\n"), std::string::npos);
}

}  // namespace
}  // namespace tillora::test
