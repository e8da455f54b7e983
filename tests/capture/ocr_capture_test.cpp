// The OCR timer's tick with a painted screen and the real engine.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <cstring>

#include "capture/ocr_capture.h"
#include "platform/fake/fake_screen_capture.h"
#include "tests/capture/ocr_corpus.h"
#include "tests/util/temp_app_dir.h"

namespace tillora {
namespace {

class OcrCaptureTest : public testing::Test {
protected:
    OcrCaptureTest() {
        para_.SpyLdType = "O";
        para_.OcrRegion = "100,100,160,42";
        auto screen = std::make_unique<FakeScreenCapture>();
        screen_ = screen.get();
        Show("128.00");
        capture_ = std::make_unique<OcrCapture>(
            para_, std::move(screen),
            OcrCaptureHooks{[this] { return popExists_; },
                            [this](const std::string& amount) { sent_.push_back(amount); },
                            [this] { return paraSetOpen_; }});
    }

    // A 400 × 300 screen with `amount` in the region.
    void Show(const QString& amount) {
        QImage screen(400, 300, QImage::Format_RGB32);
        screen.fill(QColor(90, 90, 90));
        QPainter(&screen).drawImage(100, 100, test::RenderAmount(amount, 160, 42));
        screen_->screen.width = 400;
        screen_->screen.height = 300;
        screen_->screen.argb.resize(400 * 300);
        std::memcpy(screen_->screen.argb.data(), screen.constBits(), 400 * 300 * 4);
    }

    // The first tick may draw the glyph templates: seconds here, half a
    // minute or more under Wine.
    bool WaitIdle() {
        QElapsedTimer timer;
        timer.start();
        while (capture_->OcrBusy && timer.elapsed() < 240000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return !capture_->OcrBusy;
    }

    TempAppDir dir_;
    Settings para_;
    FakeScreenCapture* screen_ = nullptr;
    std::unique_ptr<OcrCapture> capture_;
    std::vector<std::string> sent_;
    bool popExists_ = true;
    bool paraSetOpen_ = false;
};

// Each tick copies the region once and sends what it read; a tick while one
// is still reading does nothing; a region that did not change is not read
// again but its amount is sent again; the amount follows the screen. The
// scratch copy stays out of the program folder.
TEST_F(OcrCaptureTest, TicksReadTheRegionWithoutOverlapping) {
    capture_->TimerOcrTimer();
    EXPECT_TRUE(capture_->OcrBusy);
    capture_->TimerOcrTimer();
    EXPECT_EQ(screen_->captures, 1);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(sent_, std::vector<std::string>({"128.00"}));

    capture_->TimerOcrTimer();
    EXPECT_FALSE(capture_->OcrBusy) << "an unchanged region is read again";
    EXPECT_EQ(sent_, std::vector<std::string>({"128.00", "128.00"}));

    Show("36.80");
    capture_->TimerOcrTimer();
    EXPECT_TRUE(capture_->OcrBusy);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(sent_, std::vector<std::string>({"128.00", "128.00", "36.80"}));
    EXPECT_EQ(screen_->captures, 3);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_.File("TmpOcrFile.bmp"))));
}

// No capture while the settings window is open, without a floating window,
// or with a region that is not four integers.
TEST_F(OcrCaptureTest, TicksRestWhenTheyMust) {
    paraSetOpen_ = true;
    capture_->TimerOcrTimer();
    paraSetOpen_ = false;
    popExists_ = false;
    capture_->TimerOcrTimer();
    popExists_ = true;
    for (const char* region : {"100,100,160", "a,100,160,42", "100,100,0,42", "1,2,3,4,5"}) {
        para_.OcrRegion = region;
        capture_->TimerOcrTimer();
    }
    EXPECT_EQ(screen_->captures, 0);
    EXPECT_FALSE(capture_->OcrBusy);
    EXPECT_TRUE(sent_.empty());

    EXPECT_TRUE(OcrCapture::Wanted(para_));
    para_.OcrRegion = "  ";
    EXPECT_FALSE(OcrCapture::Wanted(para_));
    EXPECT_EQ(ParseOcrRegion("812,640,160,42")->width, 160);
}

}  // namespace
}  // namespace tillora
