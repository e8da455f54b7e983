// Tillora end to end: the real program under a private Xvfb with openbox,
// driven by xdotool, against tillora-sandbox.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/ocr_image_amount.h"
#include "capture/ocr_tesseract_page.h"
#include "capture/screen_grab.h"
#include "desktop_session.h"
#include "platform/screen_capture.h"
#include "pty_pair.h"
#include "sandbox_process.h"
#include "zip_builder.h"

namespace tillora::test {
namespace {

using namespace std::chrono_literals;

const char kMainWindow[] = "^Tillora-Win版$";
const char kPopWindow[] = "^Tillora-Pop$";
const char kSkMessage[] = "^提示信息$";
const char kSysMessage[] = "^提示$";
// Codes the sandbox pays at once (last four digits "1000").
const char kWeChatCode[] = "134567890123451000";
const char kAlipayCode[] = "2845678901234561000";
// Keypad "收款" button and the title bar's close button, in client pixels.
constexpr int kCollectX = 241;
constexpr int kCollectY = 546;
constexpr int kCloseX = 482 - 24;
constexpr int kCloseY = 24;
// Hand typing is slower than KeyTimeOut (30 ms); a scanner much faster.
constexpr int kHandDelayMs = 200;
constexpr int kScannerDelayMs = 4;
// The floating window's logo, left of its text.
constexpr int kPopLogoWidth = 64;

void Pause(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

int ClosedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    close(fd);
    return ntohs(address.sin_port);
}

class AppE2eTest : public testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = desktop_.Start(); !missing.empty()) {
            GTEST_SKIP() << "no private desktop: " << missing;
        }
        sandbox_ = std::make_unique<SandboxProcess>();
        ASSERT_EQ(sandbox_->error(), "");
    }

    // Settings of the demo account plus `extra` (Name=Value).
    void WriteSettings(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {std::string(TILLORA_BIN_DIR) + "/tillora-cli",
                                         "--app-dir",
                                         sandbox_->appDir(),
                                         "settings",
                                         "set",
                                         "UserId=10001",
                                         "UserPass=demo1234",
                                         "NetPay=G",
                                         "NetPaySound=N",
                                         "PopFormHalfTran=N",
                                         "KeyTimeOut=30"};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_NE(DesktopSession::Run(args), "");
    }

    pid_t StartTillora() {
        return desktop_.Spawn(
            {std::string(TILLORA_BIN_DIR) + "/tillora", "--app-dir", sandbox_->appDir()},
            sandbox_->appDir() + "tillora-out.log");
    }

    // Starts Tillora and waits for its main window and the login.
    std::string StartLoggedIn() {
        pid_ = StartTillora();
        const std::string main = DesktopSession::WaitWindow(kMainWindow);
        EXPECT_NE(main, "") << "no main window";
        EXPECT_TRUE(WaitUntil([this] { return LoggedIn(); })) << sandbox_->Log();
        Pause(500ms);
        return main;
    }

    bool LoggedIn() const {
        return sandbox_->Log().find("user-login 10001 ok") != std::string::npos;
    }

    // Totals of the paid orders the sandbox recorded, oldest first.
    std::vector<std::string> PaidTotals() const {
        std::vector<std::string> totals;
        sqlite3* db = nullptr;
        const std::string path = sandbox_->dataDir() + "/orders.db";
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            // The sandbox may be writing the order this very moment.
            sqlite3_busy_timeout(db, 5000);
            sqlite3_stmt* query = nullptr;
            sqlite3_prepare_v2(db, "SELECT total FROM orders WHERE state = 'paid' ORDER BY id", -1,
                               &query, nullptr);
            while (query && sqlite3_step(query) == SQLITE_ROW) {
                totals.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
            }
            sqlite3_finalize(query);
        }
        sqlite3_close(db);
        return totals;
    }

    bool WaitPaidCount(std::size_t count) const {
        return WaitUntil([&] { return PaidTotals().size() >= count; });
    }

    // A window of another program that keys can be typed into.
    std::string StartOtherProgram() {
        desktop_.Spawn({"xmessage", "-title", "POS", "POS program"});
        return DesktopSession::WaitWindow("^POS$");
    }

    std::string SendWindowCommand(const std::string& command) const {
        return DesktopSession::Run({std::string(TILLORA_BIN_DIR) + "/tillora-cli", "--app-dir",
                                    sandbox_->appDir(), "window", command});
    }

    // The customer-code dialog (or another new window of Tillora) is active.
    static bool DialogActive() {
        const std::string name = DesktopSession::ActiveWindowName();
        return !name.empty() && name != "Tillora-Win版" && name != "Tillora-Pop" && name != "POS";
    }
    static bool MainActive() { return DesktopSession::ActiveWindowName() == "Tillora-Win版"; }
    static bool DialogGone() { return !DialogActive(); }
    // Waits for the window to be active, then lets the program take the focus
    // (keys that come before it does are lost, as they would be for a person).
    static bool Settled(bool (*active)()) {
        const bool reached = WaitUntil(active);
        Pause(400ms);
        return reached;
    }

    // Esc is ignored while the payment's progress dialog is still closing:
    // press it until the customer-code dialog has gone.
    static bool EscapeDialog() {
        const bool gone = WaitUntil([] {
            if (DialogActive()) DesktopSession::Key("Escape");
            Pause(300ms);
            return DialogGone();
        });
        Pause(400ms);
        return gone;
    }

    // Scanner: the code typed fast, then Enter.
    static void Scan(const std::string& code) {
        DesktopSession::Type(code, kScannerDelayMs);
        DesktopSession::Key("Return");
    }

    DesktopSession desktop_;
    std::unique_ptr<SandboxProcess> sandbox_;
    pid_t pid_ = -1;
};

// The main road: a typed amount through the customer-code dialog; a scanner
// burst in the main window leaves the amount as typed; the close button
// only minimises; a second start only shows its message.
TEST_F(AppE2eTest, TypedAmountBurstCloseButtonAndSecondStart) {
    WriteSettings({"SpyLdType=N", "UseWholeKeyHook=N", "HotKeyMain="});
    const std::string main = StartLoggedIn();
    ASSERT_NE(main, "");

    DesktopSession::Activate(main);
    DesktopSession::Type("12.50", kHandDelayMs);
    Pause(300ms);
    DesktopSession::ClickAt(main, kCollectX, kCollectY);
    ASSERT_TRUE(Settled(DialogActive)) << DesktopSession::ActiveWindowName();
    Scan(kWeChatCode);
    ASSERT_TRUE(WaitPaidCount(1)) << sandbox_->Log();
    EXPECT_EQ(PaidTotals(), std::vector<std::string>({"12.50"}));

    // Paid: the amount was cleared. A burst after a typed 3 is not an amount;
    // its Enter presses "收款" for the 3.
    DesktopSession::Activate(main);
    ASSERT_TRUE(Settled(MainActive)) << DesktopSession::ActiveWindowName();
    DesktopSession::Type("3", kHandDelayMs);
    Pause(300ms);
    Scan(kWeChatCode);
    ASSERT_TRUE(Settled(DialogActive)) << DesktopSession::ActiveWindowName();
    Scan(kAlipayCode);
    ASSERT_TRUE(WaitPaidCount(2)) << sandbox_->Log();
    EXPECT_EQ(PaidTotals(), std::vector<std::string>({"12.50", "3.00"}));

    ASSERT_TRUE(Settled(DialogGone)) << DesktopSession::ActiveWindowName();
    DesktopSession::ClickAt(main, kCloseX, kCloseY);
    EXPECT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kMainWindow); }));
    EXPECT_FALSE(DesktopSession::Ended(pid_));
    EXPECT_NE(SendWindowCommand("Fm_restore").find("sent=Fm_restore"), std::string::npos);
    EXPECT_TRUE(WaitUntil([] { return DesktopSession::WindowVisible(kMainWindow); }));

    const pid_t second = StartTillora();
    const std::string message = DesktopSession::WaitWindow(kSysMessage);
    ASSERT_NE(message, "") << "no message for the second start";
    DesktopSession::Activate(message);
    DesktopSession::Key("Return");
    int exitCode = -1;
    EXPECT_TRUE(WaitUntil([&] { return DesktopSession::Ended(second, &exitCode); }));
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(DesktopSession::Ended(pid_));
    EXPECT_TRUE(DesktopSession::WindowVisible(kMainWindow));
}

// Three starts at the same moment: exactly one stays; the others say that
// Tillora runs already and end once the message is answered.
TEST_F(AppE2eTest, OfThreeSimultaneousStartsExactlyOneStays) {
    WriteSettings({"SpyLdType=N", "UseWholeKeyHook=N", "HotKeyMain="});
    std::vector<pid_t> running;
    for (int i = 0; i < 3; ++i) running.push_back(StartTillora());
    std::vector<int> exitCodes;
    const auto reap = [&] {
        std::erase_if(running, [&](pid_t pid) {
            int code = -1;
            if (!DesktopSession::Ended(pid, &code)) return false;
            exitCodes.push_back(code);
            return true;
        });
    };
    for (std::size_t answered = 0; answered < 2; ++answered) {
        const std::string message = DesktopSession::WaitWindow(kSysMessage);
        ASSERT_NE(message, "") << answered << " of the starts said Tillora runs";
        DesktopSession::Activate(message);
        DesktopSession::Key("Return");
        ASSERT_TRUE(WaitUntil([&] {
            reap();
            return exitCodes.size() == answered + 1;
        }));
    }
    EXPECT_EQ(exitCodes, std::vector<int>({0, 0}));
    EXPECT_NE(DesktopSession::WaitWindow(kMainWindow), "");
    EXPECT_TRUE(WaitUntil([this] { return LoggedIn(); })) << sandbox_->Log();
    Pause(1s);
    reap();
    EXPECT_EQ(running.size(), 1u);
    EXPECT_FALSE(DesktopSession::WindowVisible(kSysMessage));
}

// Fixed amount: the dialog opens after the login; the hook collects the
// current amount from a code scanned into another program; the fixed amount
// then waits in the floating window, and a double click on it opens the
// dialog; the hot key brings the main window back.
TEST_F(AppE2eTest, FixedAmountHookFloatingWindowAndHotKey) {
    WriteSettings({"SpyLdType=G", "SpSkAmt=5", "UseWholeKeyHook=Y", "HotKeyMain=F12"});
    const std::string main = StartLoggedIn();
    ASSERT_NE(main, "");

    ASSERT_TRUE(Settled(DialogActive)) << DesktopSession::ActiveWindowName();
    Scan(kWeChatCode);
    ASSERT_TRUE(WaitPaidCount(1)) << sandbox_->Log();
    // The dialog stays open for the next customer; Esc closes it.
    ASSERT_TRUE(EscapeDialog()) << DesktopSession::ActiveWindowName();

    DesktopSession::Activate(main);
    DesktopSession::Type("7", kHandDelayMs);
    Pause(300ms);
    const std::string pos = StartOtherProgram();
    ASSERT_NE(pos, "");
    DesktopSession::Activate(pos);
    Pause(300ms);
    Scan(kAlipayCode);
    ASSERT_TRUE(WaitPaidCount(2)) << sandbox_->Log();
    EXPECT_EQ(PaidTotals(), std::vector<std::string>({"5.00", "7.00"}));

    EXPECT_NE(SendWindowCommand("Fm_minsize").find("sent=Fm_minsize"), std::string::npos);
    ASSERT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kMainWindow); }));
    const std::string pop = DesktopSession::WaitWindow(kPopWindow);
    ASSERT_NE(pop, "");
    DesktopSession::ClickAt(pop, 130, 32, 2);
    EXPECT_TRUE(WaitUntil([] { return DesktopSession::WindowVisible(kMainWindow); }));
    // The hook's sale left no amount behind: the main window shows the fixed
    // amount again, which "收款" (Enter) collects.
    Pause(300ms);
    DesktopSession::Key("Return");
    ASSERT_TRUE(Settled(DialogActive)) << DesktopSession::ActiveWindowName();
    Scan(kWeChatCode);
    ASSERT_TRUE(WaitPaidCount(3)) << sandbox_->Log();
    EXPECT_EQ(PaidTotals(), std::vector<std::string>({"5.00", "7.00", "5.00"}));
    ASSERT_TRUE(EscapeDialog()) << DesktopSession::ActiveWindowName();

    SendWindowCommand("Fm_minsize");
    ASSERT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kMainWindow); }));
    DesktopSession::Activate(pos);
    DesktopSession::Key("F12");
    EXPECT_TRUE(WaitUntil([] { return DesktopSession::WindowVisible(kMainWindow); }));
}

// Scan first: a code scanned into another program with no amount brings the
// main window up; the typed amount and Enter collect it with that code.
TEST_F(AppE2eTest, ScanFirstCollectsTheTypedAmountWithTheScannedCode) {
    WriteSettings({"SpyLdType=P", "UseWholeKeyHook=Y", "HotKeyMain="});
    const std::string main = StartLoggedIn();
    ASSERT_NE(main, "");
    const std::string pos = StartOtherProgram();
    ASSERT_NE(pos, "");
    DesktopSession::Activate(pos);
    Pause(300ms);
    Scan(kWeChatCode);
    ASSERT_TRUE(Settled(MainActive)) << "active: " << DesktopSession::ActiveWindowName();
    Pause(500ms);
    DesktopSession::Type("8", kHandDelayMs);
    Pause(300ms);
    DesktopSession::Key("Return");
    ASSERT_TRUE(WaitPaidCount(1)) << sandbox_->Log();
    EXPECT_EQ(PaidTotals(), std::vector<std::string>({"8.00"}));
}

// Start-up failures: without the cloud server the program shows its message
// and ends; without a user it says so and keeps running, not logged in.
TEST_F(AppE2eTest, UnreachableCloudServerEndsTheProgram) {
    WriteSettings({"SpyLdType=N"});
    sandbox_->SetService("cloud", "Port", std::to_string(ClosedLoopbackPort()));
    const pid_t pid = StartTillora();
    const std::string message = DesktopSession::WaitWindow(kSkMessage, 30s);
    ASSERT_NE(message, "") << "no connection message";
    EXPECT_FALSE(DesktopSession::Ended(pid));
    DesktopSession::Activate(message);
    DesktopSession::Key("Escape");
    int exitCode = -1;
    EXPECT_TRUE(WaitUntil([&] { return DesktopSession::Ended(pid, &exitCode); }));
    EXPECT_FALSE(LoggedIn());
}

TEST_F(AppE2eTest, EmptyUserIdShowsTheMessageAndKeepsRunning) {
    WriteSettings({"SpyLdType=N", "UserId="});
    const pid_t pid = StartTillora();
    const std::string message = DesktopSession::WaitWindow(kSkMessage);
    ASSERT_NE(message, "") << "no message for the missing user";
    DesktopSession::Activate(message);
    DesktopSession::Key("Escape");
    EXPECT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kSkMessage); }));
    EXPECT_FALSE(DesktopSession::Ended(pid));
    EXPECT_TRUE(DesktopSession::WindowVisible(kMainWindow));
    EXPECT_EQ(sandbox_->Log().find("user-login"), std::string::npos);
}

// Capture mode "V": a total that the POS sends to its customer display on a
// pty pair shows in the floating window; with the main window minimised the
// hot key opens the customer-code dialog for it, and a demo code pays it.
TEST_F(AppE2eTest, SerialDisplayTotalIsShownAndCollectedWithTheHotKey) {
    PtyPair cable(sandbox_->appDir() + "pos-end", sandbox_->appDir() + "tillora-end");
    ASSERT_EQ(cable.Start(), "");
    WriteSettings({"SpyLdType=V", "RcvComPort=" + cable.second(), "SendComPort=", "DisComRate=9600",
                   "UseWholeKeyHook=N", "HotKeyMain=F12"});
    ASSERT_NE(StartLoggedIn(), "");
    const std::string pop = DesktopSession::WaitWindow(kPopWindow);
    ASSERT_NE(pop, "");

    PtyEnd pos(cable.first());
    pos.Write("\x1bQA36.80\r\x1bs2");
    const std::string shot = sandbox_->appDir() + "pop.png";
    std::string shown;
    EXPECT_TRUE(WaitUntil([&] {
        DesktopSession::Run({"import", "-window", pop, "-resize", "400%", shot});
        shown = DesktopSession::Run({"tesseract", shot, "-", "--psm", "7"});
        return shown.find("36.80") != std::string::npos;
    })) << "the floating window shows: "
        << shown;

    EXPECT_NE(SendWindowCommand("Fm_minsize").find("sent=Fm_minsize"), std::string::npos);
    ASSERT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kMainWindow); }));
    const std::string other = StartOtherProgram();
    ASSERT_NE(other, "");
    DesktopSession::Activate(other);
    Pause(300ms);
    DesktopSession::Key("F12");
    ASSERT_TRUE(Settled(DialogActive)) << DesktopSession::ActiveWindowName();
    Scan(kWeChatCode);
    ASSERT_TRUE(WaitPaidCount(1)) << sandbox_->Log();
    EXPECT_EQ(PaidTotals(), std::vector<std::string>({"36.80"}));
}

// The amount the floating window shows, read from the screen beside its logo.
std::string PopWindowAmount(const std::string& pop, const std::string& folder) {
    const std::string shell = DesktopSession::Run({"xdotool", "getwindowgeometry", "--shell", pop});
    auto value = [&shell](const std::string& key) {
        const auto at = shell.find(key + "=");
        return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + key.size() + 1);
    };
    const int width = value("WIDTH") - kPopLogoWidth;
    QImage shown;
    if (CaptureScreenRect(*CreateScreenCapture(), value("X") + kPopLogoWidth, value("Y"), width,
                          value("HEIGHT"), shown) != "OK" ||
        !shown.save(QString::fromStdString(folder + "pop.bmp"), "BMP")) {
        return "";
    }
    TesseractPage page;
    return OcrImageAmount(folder + "pop.bmp", page).amount;
}

// Pictures of the floating window's text, one every 100 ms for `duration`.
std::vector<QImage> PopFrames(const std::string& pop, std::chrono::milliseconds duration) {
    const std::string shell = DesktopSession::Run({"xdotool", "getwindowgeometry", "--shell", pop});
    auto value = [&shell](const std::string& key) {
        const auto at = shell.find(key + "=");
        return at == std::string::npos ? 0 : std::atoi(shell.c_str() + at + key.size() + 1);
    };
    const auto capture = CreateScreenCapture();
    std::vector<QImage> frames;
    for (auto end = std::chrono::steady_clock::now() + duration;
         std::chrono::steady_clock::now() < end; Pause(100ms)) {
        QImage frame;
        // One picture per look (background colour) is enough to read it.
        if (CaptureScreenRect(*capture, value("X") + kPopLogoWidth, value("Y"),
                              value("WIDTH") - kPopLogoWidth, value("HEIGHT"), frame) == "OK" &&
            (frames.empty() || frames.back().pixel(1, 1) != frame.pixel(1, 1))) {
            frames.push_back(frame);
        }
    }
    return frames;
}

// The text of a picture as tesseract reads it in Chinese, without blanks.
std::string ReadChinese(const QImage& frame, const std::string& folder) {
    const std::string file = folder + "frame.png";
    if (!frame.scaled(frame.size() * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .save(QString::fromStdString(file))) {
        return "";
    }
    // One thread: tesseract's thread pool crawls on a busy machine.
    std::string text = DesktopSession::Run(
        {"env", "OMP_THREAD_LIMIT=1", "tesseract", file, "-", "-l", "chi_sim+eng", "--psm", "6"});
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
    return text;
}

// The texts the floating window showed, in order.
std::vector<std::string> ReadFrames(const std::vector<QImage>& frames, const std::string& folder) {
    std::vector<std::string> texts;
    for (const QImage& frame : frames) texts.push_back(ReadChinese(frame, folder));
    return texts;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) all += "[" + text + "] ";
    return all;
}

bool AnyContains(const std::vector<std::string>& texts, const std::vector<std::string>& parts) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
            return text.find(part) != std::string::npos;
        });
    });
}

// The cashier sees every result on the floating window: the paid one with
// its amount and channel, the refused one with the server's reason; the
// fixed amount armed for the next scan is back on it afterwards.
TEST_F(AppE2eTest, FloatingWindowShowsEachResultThenTheArmedAmount) {
    WriteSettings({"SpyLdType=G", "SpSkAmt=23.45", "UseWholeKeyHook=N", "HotKeyMain="});
    ASSERT_NE(StartLoggedIn(), "");
    const std::string pop = DesktopSession::WaitWindow(kPopWindow);
    ASSERT_NE(pop, "");
    const std::string folder = sandbox_->appDir();
    ASSERT_TRUE(Settled(DialogActive)) << DesktopSession::ActiveWindowName();

    Scan(kAlipayCode);
    std::vector<std::string> shown = ReadFrames(PopFrames(pop, 5s), folder);
    ASSERT_TRUE(WaitPaidCount(1)) << sandbox_->Log();
    EXPECT_TRUE(AnyContains(shown, {"收款成功", "23.45", "支付宝"})) << Joined(shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "23.45") << Joined(shown);

    // The dialog stays open for the next customer, whose code is refused.
    ASSERT_TRUE(Settled(DialogActive)) << DesktopSession::ActiveWindowName();
    Scan("134567890123454000");
    shown = ReadFrames(PopFrames(pop, 5s), folder);
    EXPECT_TRUE(AnyContains(shown, {"收款失败", "付款码已失效"})) << Joined(shown);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "23.45") << Joined(shown);
    EXPECT_EQ(PaidTotals(), std::vector<std::string>({"23.45"}));
}

// An installed update: once its message is answered the program ends and
// its new version starts in its place, on the same program folder.
TEST_F(AppE2eTest, InstalledUpdateStartsTheNewVersion) {
    const std::string packageDir = sandbox_->appDir() + "package/";
    std::filesystem::create_directories(packageDir);
    // The new version only notes how it was started.
    const std::string newVersion = "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/restarted.txt\"\n";
    std::ofstream(packageDir + "package.zip", std::ios::binary)
        << BuildZip({{"DeRavudo/tillora", newVersion}});
    sandbox_ = std::make_unique<SandboxProcess>(std::vector<std::string>{
        "--cloud-offer", "socket", "--cloud-package", packageDir + "package.zip"});
    ASSERT_EQ(sandbox_->error(), "");
    WriteSettings({"SpyLdType=N", "UseWholeKeyHook=N", "HotKeyMain="});
    // A program of its own: the update replaces the running file.
    const std::string program = sandbox_->appDir() + "tillora";
    std::filesystem::copy_file(std::string(TILLORA_BIN_DIR) + "/tillora", program);
    const pid_t old = desktop_.Spawn({program, "--app-dir", sandbox_->appDir()},
                                     sandbox_->appDir() + "tillora-out.log");

    const std::string message = DesktopSession::WaitWindow(kSkMessage, 30s);
    ASSERT_NE(message, "") << "no message after the update\n" << sandbox_->Log();
    EXPECT_FALSE(DesktopSession::Ended(old));
    // Answered once it has the focus (keys before that are lost); Esc closes
    // the message as its button does.
    EXPECT_TRUE(WaitUntil([&] {
        if (DesktopSession::WindowVisible(kSkMessage)) {
            DesktopSession::Activate(message);
            Pause(300ms);
            DesktopSession::Key("Escape");
        }
        Pause(300ms);
        return DesktopSession::Ended(old);
    }));
    std::string started;
    EXPECT_TRUE(WaitUntil([&] {
        std::ifstream file(sandbox_->appDir() + "restarted.txt");
        std::getline(file, started);
        return !started.empty();
    })) << "the new version did not start: "
        << DesktopSession::Run({"cat", sandbox_->appDir() + "tillora-out.log"});
    EXPECT_EQ(started, "--app-dir " + sandbox_->appDir());
    EXPECT_FALSE(LoggedIn());
}

// OCR capture: the floating window follows the amount that a POS window
// shows in the region; the hot key then collects it.
TEST_F(AppE2eTest, OcrCaptureFollowsTheScreenAndTheHotKeyCollects) {
    const std::string amountFile = sandbox_->appDir() + "amount.txt";
    std::ofstream(amountFile) << "128.00";
    desktop_.Spawn({std::string(TILLORA_BIN_DIR) + "/test_amount_window", amountFile, "20", "700",
                    "160", "42", "24"});
    ASSERT_NE(DesktopSession::WaitWindow("^POS amount$"), "");
    WriteSettings(
        {"SpyLdType=O", "OcrRegion=20,700,160,42", "UseWholeKeyHook=N", "HotKeyMain=F12"});
    const std::string main = StartLoggedIn();
    ASSERT_NE(main, "");
    const std::string pop = DesktopSession::WaitWindow(kPopWindow);
    ASSERT_NE(pop, "");
    const std::string folder = sandbox_->appDir();
    EXPECT_TRUE(WaitUntil([&] { return PopWindowAmount(pop, folder) == "128.00"; }, 20s));

    std::ofstream(amountFile) << "36.80";
    EXPECT_TRUE(WaitUntil([&] { return PopWindowAmount(pop, folder) == "36.80"; }, 20s));

    SendWindowCommand("Fm_minsize");
    ASSERT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kMainWindow); }));
    DesktopSession::Key("F12");
    ASSERT_TRUE(Settled(DialogActive)) << DesktopSession::ActiveWindowName();
    Scan(kWeChatCode);
    ASSERT_TRUE(WaitPaidCount(1)) << sandbox_->Log();
    EXPECT_EQ(PaidTotals(), std::vector<std::string>({"36.80"}));
}

// Killed while polling a payment the customer never confirms: the marker
// survives, the next start's recovery (here tillora-cli recover) cancels the
// order at the server and removes it.
TEST_F(AppE2eTest, KilledWhilePollingIsSettledByRecovery) {
    WriteSettings({"SpyLdType=N", "UseWholeKeyHook=N", "HotKeyMain="});
    const std::string main = StartLoggedIn();
    ASSERT_NE(main, "");
    DesktopSession::Activate(main);
    DesktopSession::Type("4", kHandDelayMs);
    Pause(300ms);
    DesktopSession::ClickAt(main, kCollectX, kCollectY);
    ASSERT_TRUE(Settled(DialogActive)) << DesktopSession::ActiveWindowName();
    Scan("134567890123453000");  // pending, never paid
    ASSERT_TRUE(WaitUntil([this] {
        return sandbox_->Log().find("-> Query2") != std::string::npos;
    })) << sandbox_->Log();
    kill(pid_, SIGKILL);
    ASSERT_TRUE(WaitUntil([this] { return DesktopSession::Ended(pid_); }));

    const std::string cli = std::string(TILLORA_BIN_DIR) + "/tillora-cli";
    EXPECT_NE(
        DesktopSession::Run({cli, "--app-dir", sandbox_->appDir(), "unsettled"}).find("count=1"),
        std::string::npos);
    const std::string recovered =
        DesktopSession::Run({cli, "--app-dir", sandbox_->appDir(), "recover", "--min-age", "0"});
    EXPECT_NE(recovered.find("已撤销"), std::string::npos) << recovered;
    EXPECT_NE(recovered.find("left=0"), std::string::npos) << recovered;
    EXPECT_TRUE(PaidTotals().empty());
}

}  // namespace
}  // namespace tillora::test
