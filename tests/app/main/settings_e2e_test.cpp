// The settings window end to end: the real program under a private Xvfb,
// opened from the main window's menu, driven by xdotool.
#include <gtest/gtest.h>

#include <cstdlib>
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

// Starts the built program on a private display against a throwaway sandbox folder, works it with
// clicks at fixed pixel positions and keys, and judges it from outside: by its windows, its exit
// code, the settings file's bytes and what tillora-cli reads back. The base fixture brings up the
// display, then the sandbox, then writes known settings, since the program must find them when it
// starts. A test then waits for the login in the sandbox's log and opens the settings window
// through the menu. The derived fixture repeats this on a larger screen at two display scales and
// compares window positions reported by xwininfo.
const char kMainWindow[] = "^Tillora-Win版$";
// Anchored at both ends, so a pattern matches a whole title and the windows sharing the "Tillora-"
// prefix are not mistaken for one another.
const char kSettingsWindow[] = "^Tillora-参数设置$";
const char kConfirm[] = "^确认信息$";
// Client pixels of the settings window (848 x 543; the right-hand area
// starts at 181, its page area at y 49).
constexpr int kMenuX = 90;
// Menu rows are 44 high from y 131, and the 22 aims at a row's middle: the second row is clicked
// at 131 + 44 + 22 = 197.
constexpr int kPayMenuY = 131 + 44 + 22;
constexpr int kHalfTranX = 181 + 48;
constexpr int kHalfTranY = 49 + 300 + 12;
constexpr int kSaveX = 181 + 517 + 60;
// Counted up from the bottom edge: 542 - 50 + 25 = 517.
constexpr int kSaveY = 542 - 50 + 25;
constexpr int kLogOffX = 181 + 140 + 50;
constexpr int kLogOffY = 49 + 230 + 14;
constexpr int kCloseX = 181 + 666 - 24;
constexpr int kCloseY = 25;

// Read in binary so that a comparison sees the exact stored bytes. A file that cannot be opened
// gives an empty string, not an error.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class SettingsE2eTest : public testing::Test {
protected:
    void SetUp() override { StartDesktopAndSandbox("1024x768x24"); }

    void StartDesktopAndSandbox(const std::string& screen) {
        if (const std::string missing = desktop_.Start(screen); !missing.empty()) {
            // The skip returns from this helper only, so a derived SetUp goes on after the call
            // and has to ask IsSkipped() before it touches sandbox_, which is still null then.
            GTEST_SKIP() << "no private desktop: " << missing;
        }
        sandbox_ = std::make_unique<SandboxProcess>();
        ASSERT_EQ(sandbox_->error(), "");
        // PopFormHalfTran=N is the start value the save test flips to Y, and UserId=10001 is the
        // login that the tests look for in the log. Any output at all counts as success here.
        ASSERT_NE(Cli({"settings", "set", "UserId=10001", "UserPass=demo1234", "StoreName=一号店",
                       "NetPay=G", "NetPaySound=N", "PopFormHalfTran=N", "KeyTimeOut=30",
                       "SpyLdType=N", "UseWholeKeyHook=N", "HotKeyMain="}),
                  "");
    }

    std::string Cli(std::vector<std::string> words) const {
        // Put in front of the caller's words, so the command works on the same folder as the
        // running program.
        words.insert(words.begin(), {std::string(TILLORA_BIN_DIR) + "/tillora-cli", "--app-dir",
                                     sandbox_->appDir()});
        return DesktopSession::Run(words);
    }

    // Tillora started on the sandbox's folder; its main window once logged in.
    std::string StartLoggedIn() {
        desktop_.Spawn({std::string(TILLORA_BIN_DIR) + "/tillora", "--app-dir", sandbox_->appDir()},
                       sandbox_->appDir() + "tillora-out.log");
        const std::string main = DesktopSession::WaitWindow(kMainWindow);
        // ASSERT macros need a void function, so a missing window is handed back as an empty
        // string for the caller to assert on. A missing login is recorded as a failure below, but
        // the window is still returned.
        if (main.empty()) return main;
        EXPECT_TRUE(WaitUntil([this] {
            return sandbox_->Log().find("user-login 10001 ok") != std::string::npos;
        })) << sandbox_->Log();
        std::this_thread::sleep_for(1s);
        return main;
    }

    // The settings window opened through the title bar's menu.
    std::string OpenSettings(const std::string& main) {
        DesktopSession::Activate(main);
        // Device pixels, not scaled by any caller: at scale 1.5 this is logical (16, 16), which
        // still has to hit the menu button.
        DesktopSession::ClickAt(main, 24, 24);
        // The menu must be up before "s" is sent, since the key picks the entry by its mnemonic,
        // 参数设置(&S).
        std::this_thread::sleep_for(500ms);
        DesktopSession::Key("s");
        return DesktopSession::WaitWindow(kSettingsWindow);
    }

    DesktopSession desktop_;
    std::unique_ptr<SandboxProcess> sandbox_;
};

TEST_F(SettingsE2eTest, SaveReachesTheFileAndLogOffWithCloseChangesNothing) {
    const std::string main = StartLoggedIn();
    ASSERT_NE(main, "");

    std::string settings = OpenSettings(main);
    ASSERT_NE(settings, "") << "the menu did not open the settings window";
    DesktopSession::ClickAt(settings, kMenuX, kPayMenuY);
    std::this_thread::sleep_for(300ms);
    DesktopSession::ClickAt(settings, kHalfTranX, kHalfTranY);
    std::this_thread::sleep_for(300ms);
    DesktopSession::ClickAt(settings, kSaveX, kSaveY);
    // The window closing is the sign that the save is done; only then does a separate process read
    // the settings.
    EXPECT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kSettingsWindow); }));
    EXPECT_NE(Cli({"settings", "show"}).find("PopFormHalfTran=Y"), std::string::npos);

    const std::string file = sandbox_->appDir() + "tillora.dat";
    // Taken after the first save, so the comparison below covers only what the confirmed but
    // unsaved log-off does.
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
    // Spawned here and not through StartLoggedIn, because the process id is needed later to see
    // this instance end.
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
    // The end of the first instance has to be seen before the next search: both instances have the
    // same main window title, so the old window could otherwise pass for the new one.
    EXPECT_TRUE(WaitUntil([&] { return DesktopSession::Ended(first, &exitCode); }));
    EXPECT_EQ(exitCode, 0);
    EXPECT_NE(DesktopSession::WaitWindow(kMainWindow), "") << "no new instance";
    // The line breaks on both sides demand an empty value: "UserId=10001" does not match, nor does
    // a longer key that ends in UserId.
    EXPECT_NE(Cli({"settings", "show"}).find("\nUserId=\n"), std::string::npos);
}

// Where a window is on the screen, in device pixels.
struct ScreenBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
    bool overrideRedirect = false;
};

// Reads the number after the first "name:"; for "Width: 848" the parse starts behind the colon,
// skips the blank and gives 848. A field that is not found gives 0, the same as a real zero.
int XwininfoField(const std::string& info, const std::string& name) {
    const std::size_t at = info.find(name + ":");
    return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + name.size() + 1);
}

// Output without these fields gives an all-zero box that is not viewable, so FindOpenList passes
// over a window that has gone since it was listed.
ScreenBox WindowBox(const std::string& window) {
    const std::string info = DesktopSession::Run({"xwininfo", "-id", window});
    return {XwininfoField(info, "Absolute upper-left X"),
            XwininfoField(info, "Absolute upper-left Y"),
            XwininfoField(info, "Width"),
            XwininfoField(info, "Height"),
            info.find("IsViewable") != std::string::npos,
            info.find("Override Redirect State: yes") != std::string::npos};
}

// The drop-down list on screen: Qt shows it as a mapped override-redirect
// window straight under the root.
bool FindOpenList(ScreenBox* list) {
    std::istringstream lines(DesktopSession::Run({"xwininfo", "-root", "-children"}));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t id = line.find("0x");
        // Only lines that begin with a window id describe children; the heading lines carry their
        // ids further in and are skipped.
        if (id == std::string::npos || line.find_first_not_of(' ') != id) continue;
        const ScreenBox box = WindowBox(line.substr(id, line.find(' ', id) - id));
        // The minimum size leaves out small override-redirect windows. `list` is written only on a
        // match and keeps its old content otherwise.
        if (box.viewable && box.overrideRedirect && box.width >= 40 && box.height >= 40) {
            *list = box;
            return true;
        }
    }
    return false;
}

// The settings window's drop-down lists at the shop's display scales: each
// opens over or right under its field, in screen pixels, after the window
// was dragged by its title bar (and the drag moves it by the mouse's way).
class DropDownE2eTest : public SettingsE2eTest, public testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        // Must be set before the program is spawned, which inherits it from this process.
        setenv("QT_SCALE_FACTOR", std::to_string(GetParam()).c_str(), 1);
        // At scale 1.5 the 848 x 543 window takes about 1272 x 815 pixels, more than the base
        // fixture's 1024 x 768 screen holds.
        StartDesktopAndSandbox("1920x1080x24");
        // The serial-port lists show only while the amount comes by serial.
        if (!IsSkipped()) {
            ASSERT_NE(Cli({"settings", "set", "SpyLdType=V"}), "");
        }
    }
    // The variable belongs to the whole test process, so left in place it would scale the programs
    // of later tests too.
    void TearDown() override { unsetenv("QT_SCALE_FACTOR"); }

    // Rounds to the nearest pixel, for coordinates that are not negative: at 1.5, 25 becomes 37.5
    // + 0.5 = 38.
    int Px(int logical) const { return static_cast<int>(logical * GetParam() + 0.5); }

    // Opens the list whose field sits at (x, y, width) of the window (logical
    // pixels, a row high) on the page chosen at menu row `menuY`.
    void ExpectListUnderField(const std::string& settings, int menuY, int x, int y, int width,
                              const char* name) {
        // Names the list in each failure. An ASSERT in here ends only this helper; the calling
        // test goes on with its next step.
        SCOPED_TRACE(name);
        DesktopSession::ClickAt(settings, Px(kMenuX), Px(menuY));
        std::this_thread::sleep_for(400ms);
        // The middle of the field: for x 321, width 220 and y 129 that is logical (431, 141).
        DesktopSession::ClickAt(settings, Px(x + width / 2), Px(y + 12));
        ScreenBox list;
        ASSERT_TRUE(WaitUntil([&] { return FindOpenList(&list); }, 5s)) << "no list opened";
        // Read anew on each call, so the expected position follows the window after a drag.
        const ScreenBox window = WindowBox(settings);
        const int fieldX = window.x + Px(x);
        const int fieldTop = window.y + Px(y);
        const int fieldBottom = window.y + Px(y + 24);
        const int slack = 4;
        EXPECT_NEAR(list.x, fieldX, slack) << "list at " << list.x << "," << list.y;
        EXPECT_GE(list.y + list.height, fieldBottom - slack) << "list above its field";
        EXPECT_LE(list.y, fieldBottom + slack) << "list below its field";
        EXPECT_LE(list.y, fieldTop + slack) << "list does not cover its field's row";
        // The list has to be gone before the helper returns, or the next call could find this one
        // and measure it.
        DesktopSession::Key("Escape");
        EXPECT_TRUE(WaitUntil([&] { return !FindOpenList(&list); }, 5s));
    }
};

TEST_P(DropDownE2eTest, ListsOpenUnderTheirFieldAsOpenedAndAfterADrag) {
    const std::string main = StartLoggedIn();
    ASSERT_NE(main, "");
    const std::string settings = OpenSettings(main);
    ASSERT_NE(settings, "") << "the menu did not open the settings window";
    constexpr int kAdvancedMenuY = 131 + 2 * 44 + 22;
    constexpr int kBillMenuY = 131 + 3 * 44 + 22;
    ExpectListUnderField(settings, kAdvancedMenuY, 181 + 140, 49 + 80, 220,
                         "receiving port, as opened");

    const ScreenBox before = WindowBox(settings);
    // The way of the mouse in device pixels, the same at both scales; only the grab point on the
    // title bar goes through Px.
    const int dx = 150;
    const int dy = 100;
    // One xdotool call holds the button through the whole drag. The way is split into a first step
    // of 10, 10 and, after a pause, the remaining 140, 90, together 150, 100.
    const std::vector<std::string> drag = {"xdotool",
                                           "mousemove",
                                           "--window",
                                           settings,
                                           std::to_string(Px(600)),
                                           std::to_string(Px(25)),
                                           "mousedown",
                                           "1",
                                           "mousemove_relative",
                                           "10",
                                           "10",
                                           "sleep",
                                           "0.2",
                                           "mousemove_relative",
                                           std::to_string(dx - 10),
                                           std::to_string(dy - 10),
                                           "sleep",
                                           "0.3",
                                           "mouseup",
                                           "1"};
    DesktopSession::Run(drag);
    ASSERT_TRUE(WaitUntil([&] { return WindowBox(settings).x != before.x; }, 5s))
        << "the drag did not move the window";
    const ScreenBox after = WindowBox(settings);
    // The tolerance of 12 is wider than the first step of 10, so a window that starts to follow
    // only after that step, moving by 140, still passes.
    EXPECT_NEAR(after.x - before.x, dx, 12);
    EXPECT_NEAR(after.y - before.y, dy, 12);
    // Another page comes first, so the return to the receiving port also checks its list after a
    // change of page.
    ExpectListUnderField(settings, kBillMenuY, 181 + 470, 49 + 8, 70, "bill filter, after a drag");
    ExpectListUnderField(settings, kAdvancedMenuY, 181 + 140, 49 + 80, 220,
                         "receiving port, after a drag");
}

INSTANTIATE_TEST_SUITE_P(Scales, DropDownE2eTest, testing::Values(1.0, 1.5),
                         [](const testing::TestParamInfo<double>& scale) {
                             // Test names may hold only letters, digits and underscores, so the
                             // scale is given as a percentage. Comparing with == is exact here, as
                             // the parameter is the same literal.
                             return scale.param == 1.0 ? std::string("Scale100")
                                                       : std::string("Scale150");
                         });

}  // namespace
}  // namespace tillora::test
