// Capture mode "V" on real serial lines: one socat pty pair is the POS's
// cable (the test's POS end to the receiving port), another the display's
// (the forwarding port to the display end the test reads).
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "capture/display_interception.h"
#include "capture/display_parse.h"
#include "pty_pair.h"
#include "sandbox_process.h"

namespace tillora {
namespace {

using namespace std::chrono_literals;
using test::PtyEnd;
using test::PtyPair;

// Each test gets two fresh pty pairs in its own directory. The capture is given the inner ends,
// pos_->second() to receive on and display_->first() to forward to, while the test writes as the
// POS at pos_->first() and reads as the display at display_->second().
class SerialCaptureTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeTempDir();
        pos_ = std::make_unique<PtyPair>(dir_ + "/pos", dir_ + "/receiving");
        display_ = std::make_unique<PtyPair>(dir_ + "/forwarding", dir_ + "/display");
        // A machine that cannot make a pty pair skips the test; once the first pair runs, a second
        // one that fails is a real failure.
        if (const std::string failed = pos_->Start(); !failed.empty()) GTEST_SKIP() << failed;
        ASSERT_EQ(display_->Start(), "");
        para_.SpyLdType = "V";
        para_.RcvComPort = pos_->second();
        para_.SendComPort = display_->first();
        para_.DisComRate = "2400";
    }

    // Runs after a skipped SetUp too, when display_ may have been started or not and capture_ is
    // still null; reset() accepts both. The capture goes before the pairs whose ends it was given,
    // and the directory last because the paths of both pairs lie in it.
    void TearDown() override {
        capture_.reset();
        display_.reset();
        pos_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Builds the capture from para_ as it stands and returns the text of opening the receiving
    // port, "OK" on success. Tests must therefore change para_ or stop the display pair before
    // calling it. capture_ stays usable after a failed opening.
    std::string StartCapture() {
        DisplayAmountOutput output;
        // Asked anew on each call, so a test can make the floating window come and go while the
        // capture runs.
        output.windowExists = [this] { return windowExists_; };
        output.popAmount = [this](const std::string& amount, bool recognised) {
            // popped_ takes each amount handed over, recognised_ just those flagged as recognised
            // totals, so popped_ may hold more.
            popped_.push_back(amount);
            if (recognised) recognised_.push_back(amount);
        };
        capture_ = std::make_unique<DisplayInterception>(para_, std::move(output));
        return capture_->OpenReceivingPort();
    }

    // Runs the event loop until `count` bytes reached the display end (the
    // caller compares what came).
    std::string DisplayReceives(PtyEnd& display, std::size_t count,
                                std::chrono::milliseconds timeout = 10s) {
        std::string received;
        (void)QTest::qWaitFor(
            [&] {
                received += display.ReadAvailable();
                return received.size() >= count;
            },
            static_cast<int>(timeout.count()));
        // Nothing more may follow.
        QTest::qWait(50);
        // A byte sent twice or wrongly let through makes the result longer than `count` and fails
        // the caller's comparison; after a timeout the result is too short and fails it as well.
        return received + display.ReadAvailable();
    }

    std::string dir_;
    std::unique_ptr<PtyPair> pos_;
    std::unique_ptr<PtyPair> display_;
    Settings para_;
    bool windowExists_ = true;
    std::vector<std::string> popped_;
    std::vector<std::string> recognised_;
    std::unique_ptr<DisplayInterception> capture_;
};

class SerialForwardTest : public SerialCaptureTest,
                          public testing::WithParamInterface<const char*> {};

// Chunks of 1 to 4096 bytes with short pauses between them reach the display
// whole and in order, less their NUL bytes, with both lines at the rate.
TEST_P(SerialForwardTest, EveryByteReachesTheDisplayInOrderLessNuls) {
    para_.DisComRate = GetParam();
    ASSERT_EQ(StartCapture(), "OK");
    PtyEnd posEnd(pos_->first());
    PtyEnd displayEnd(display_->second());
    ASSERT_TRUE(posEnd.IsOpen() && displayEnd.IsOpen());

    // The fixed seed repeats the same chunks on each run of a build, so a failure can be
    // reproduced.
    std::mt19937 random(2400);
    std::uniform_int_distribution<int> byteValue(0, 255);
    std::vector<std::string> chunks;
    for (const std::size_t size : {1, 2, 3, 7, 64, 511, 1024, 4095, 4096, 1, 4096, 333, 2, 4096}) {
        std::string chunk;
        while (chunk.size() < size) {
            // A first draw below 10 forces a NUL, which makes NULs about 4 % of the bytes instead
            // of 0.4 %, enough to fall in many places of the 18331 bytes sent.
            const int value = byteValue(random) < 10 ? 0 : byteValue(random);
            // Flow-control bytes do not reach the display either, and `expected` leaves out NULs
            // alone, so they are not sent here. The loop draws again until the chunk has its full
            // size.
            if (value != 0x11 && value != 0x13) chunk += static_cast<char>(value);  // XON, XOFF
        }
        chunks.push_back(chunk);
    }
    std::string expected;
    for (const std::string& chunk : chunks) {
        for (const char c : chunk) {
            if (c != '\0') expected += c;
        }
    }
    // The POS writes from its own thread because this one must keep running the event loop in
    // DisplayReceives while the bytes flow.
    std::thread pos([&] {
        int pause = 0;
        for (const std::string& chunk : chunks) {
            posEnd.Write(chunk);
            // Pauses go 0, 6, 12, 0 ms and so on, so that some chunks run together and others
            // arrive apart.
            std::this_thread::sleep_for(std::chrono::milliseconds(pause++ % 3 * 6));
        }
    });
    const std::string received = DisplayReceives(displayEnd, expected.size(), 30s);
    pos.join();
    EXPECT_EQ(received.size(), expected.size());
    // Compared as a bool so that a failure prints the place of the first difference and not
    // thousands of binary bytes.
    EXPECT_TRUE(received == expected)
        << "first difference at byte "
        << std::distance(received.begin(),
                         std::mismatch(received.begin(), received.end(), expected.begin()).first);
    EXPECT_FALSE(popped_.empty());

    const int baud = std::stoi(GetParam());
    for (const std::string& port : {para_.RcvComPort, para_.SendComPort}) {
        const int speed = test::LineSpeed(port);
        // The skip comes last, after the forwarding checks have been made.
        if (speed < 0) GTEST_SKIP() << "line speed readable by root only";
        EXPECT_EQ(speed, baud) << port;
    }
}

// 2400 is also the rate used for an invalid setting, so 19200 is the case that proves the
// configured rate is applied.
INSTANTIATE_TEST_SUITE_P(Rates, SerialForwardTest, testing::Values("2400", "19200"));

// NUL and flow-control bytes never reach DisplayBuf nor the display; without
// the floating window nothing is parsed, yet every chunk is forwarded.
TEST_F(SerialCaptureTest, TotalsAreRecognisedWithoutNulsAndOnlyWithTheWindow) {
    ASSERT_EQ(StartCapture(), "OK");
    PtyEnd posEnd(pos_->first());
    PtyEnd displayEnd(display_->second());

    windowExists_ = false;
    posEnd.Write("\x1bQA1.00\r");
    EXPECT_EQ(DisplayReceives(displayEnd, 8), "\x1bQA1.00\r");
    EXPECT_TRUE(popped_.empty());

    windowExists_ = true;
    // The explicit length keeps both NULs, which would otherwise end the string at its first byte.
    posEnd.Write(std::string("\0\x1bQA3\0", 6));
    QTest::qWait(30);
    // The literal is split after \x11 because a following 0 would be read as part of the hex
    // escape. Less NUL, XOFF and XON, the two writes join to ESC "QA36.80" CR ESC "s2", the 12
    // bytes awaited below.
    posEnd.Write(
        "6\x13.8\x11"
        "0\r\x1bs2");
    EXPECT_EQ(DisplayReceives(displayEnd, 12), DisplayTotalFrame("36.80"));
    EXPECT_EQ(recognised_, std::vector<std::string>({"36.80"}));
    EXPECT_EQ(popped_.back(), "36.80");
    // A recognised total is taken out of the buffer, so it cannot be found again with the next
    // chunk.
    EXPECT_EQ(capture_->DisplayBuf, "");
}

// A display that is missing, plugged in, pulled out and plugged in again
// gets every chunk sent while it is there; recognition never stops.
TEST_F(SerialCaptureTest, DisplayPluggedInLaterGetsTheLaterChunks) {
    // With the display pair stopped the forwarding port does not exist, yet the receiving port
    // must still open.
    display_->Stop();
    ASSERT_EQ(StartCapture(), "OK");
    PtyEnd posEnd(pos_->first());

    posEnd.Write(DisplayTotalFrame("1.10"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return recognised_.size() == 1; }, 5000));
    EXPECT_FALSE(capture_->spComSend.IsOpen());

    for (const char* amount : {"2.20", "3.30"}) {
        ASSERT_EQ(display_->Start(), "");
        PtyEnd displayEnd(display_->second());
        posEnd.Write(DisplayTotalFrame(amount));
        // An exact match also shows that nothing is kept for later: a stored 1.10 or 9.99 would
        // arrive ahead of this frame.
        EXPECT_EQ(DisplayReceives(displayEnd, DisplayTotalFrame(amount).size()),
                  DisplayTotalFrame(amount));
        display_->Stop();
        // The capture must have noticed the loss before the next frame is sent, or that frame
        // could still go to the old link.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !capture_->spComSend.IsOpen(); }, 5000));
        // Pulled out: recognised, lost for the display.
        const std::size_t before = recognised_.size();
        posEnd.Write(DisplayTotalFrame("9.99"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return recognised_.size() > before; }, 5000));
    }
    // 1.10 came before any display, and each round adds its own amount and then the 9.99 sent
    // while unplugged.
    EXPECT_EQ(recognised_, std::vector<std::string>({"1.10", "2.20", "9.99", "3.30", "9.99"}));
}

TEST_F(SerialCaptureTest, OpeningFailuresCarryTheirTexts) {
    para_.RcvComPort = dir_ + "/nothing";
    para_.SendComPort = dir_ + "/no-display";
    EXPECT_EQ(StartCapture(), "打开串口(" + para_.RcvComPort + ")出错\r\n此串口不存在或被占用");
    EXPECT_EQ(capture_->ForwardToDisplay("x"),
              "打开串口(" + para_.SendComPort + ")出错\r\n此串口不存在或被占用");
    para_.SendComPort = "";
    EXPECT_EQ(capture_->ForwardToDisplay("x"), "OK");

    // The capture was given another receiving path, so this end is free. A second Open on an open
    // link is refused with its own text, and Close makes the link usable again.
    SerialLink port;
    ASSERT_EQ(port.Open(pos_->second(), 9600), "OK");
    EXPECT_EQ(port.Open(pos_->second(), 9600), "此串口(" + pos_->second() + ")已经打开");
    port.Close();
    EXPECT_EQ(port.Open(pos_->second(), 9600), "OK");
}

TEST_F(SerialCaptureTest, DisComRateThatIsNoWholeNumberMeans2400OnBothPorts) {
    // The last two characters are letters O, not zeros; the value must not be read as 96. The
    // corrected rate is written back to para_, which shows that the capture works on the fixture's
    // settings and not on a copy.
    para_.DisComRate = "96OO";
    ASSERT_EQ(StartCapture(), "OK");
    EXPECT_EQ(para_.DisComRate, "2400");
    PtyEnd posEnd(pos_->first());
    PtyEnd displayEnd(display_->second());
    posEnd.Write("x");
    EXPECT_EQ(DisplayReceives(displayEnd, 1), "x");
    for (const std::string& port : {para_.RcvComPort, para_.SendComPort}) {
        const int speed = test::LineSpeed(port);
        if (speed < 0) GTEST_SKIP() << "line speed readable by root only";
        EXPECT_EQ(speed, 2400) << port;
    }
}

}  // namespace
}  // namespace tillora
