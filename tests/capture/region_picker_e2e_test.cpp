// The region picker and the region button's operation on a private Xvfb,
// driven with xdotool; a stand-in POS window shows the amount.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <fstream>
#include <thread>

#include "capture/region_capture.h"
#include "capture/region_picker.h"
#include "tests/app/main/desktop_session.h"
#include "tests/util/temp_app_dir.h"

namespace tillora::test {
namespace {

using namespace std::chrono_literals;

const char kPicker[] = "^区域截取$";
const char kPrompt[] = "^提示$";
const char kNarrow[] = "选择区域宽度不能小于10,请重新选择";
const char kLow[] = "选择区域高度不能小于10,请重新选择";

class RegionPickerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        desktop_ = new DesktopSession;
        missing_ = new std::string(desktop_->Start());
        if (missing_->empty()) app_ = new QApplication(argc_, argv_);
    }
    static void TearDownTestSuite() {
        delete app_;
        delete desktop_;
        delete missing_;
    }
    void SetUp() override {
        if (!missing_->empty()) GTEST_SKIP() << "no private desktop: " << *missing_;
    }

    // Runs the region button's operation while `drive` works the mouse and
    // keys; the prompts shown and the picker's box positions are noted.
    RegionCapture Pick(const std::function<void()>& drive) {
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = dynamic_cast<QMessageBox*>(modal)) {
                if (lastPrompt_ != box) prompts_.push_back(box->text());
                lastPrompt_ = box;
            } else if (auto* picker = dynamic_cast<RegionPicker*>(modal)) {
                boxAt_ = picker->Panel1->pos();
            }
        });
        watch.start(20);
        std::thread driver([&] {
            ASSERT_NE(DesktopSession::WaitWindow(kPicker), "");
            std::this_thread::sleep_for(300ms);
            drive();
        });
        const RegionCapture result =
            PickRegionAndRead(nullptr, QString::fromStdString(GetAppPath()));
        driver.join();
        return result;
    }

    static void Mouse(const std::vector<std::string>& steps) {
        std::vector<std::string> args = {"xdotool"};
        for (const std::string& step : steps) {
            args.push_back(step);
        }
        DesktopSession::Run(args);
    }
    static void Drag(int x1, int y1, int x2, int y2) {
        Mouse({"mousemove",
               std::to_string(x1),
               std::to_string(y1),
               "sleep",
               "0.1",
               "mousedown",
               "1",
               "sleep",
               "0.1",
               "mousemove",
               std::to_string((x1 + x2) / 2),
               std::to_string((y1 + y2) / 2),
               "sleep",
               "0.1",
               "mousemove",
               std::to_string(x2),
               std::to_string(y2),
               "sleep",
               "0.1",
               "mouseup",
               "1"});
    }
    static void DismissPrompt() {
        const std::string prompt = DesktopSession::WaitWindow(kPrompt);
        ASSERT_NE(prompt, "");
        DesktopSession::Activate(prompt);
        DesktopSession::Key("Return");
        ASSERT_TRUE(WaitUntil([] { return !DesktopSession::WindowVisible(kPrompt); }));
        DesktopSession::Activate(DesktopSession::WaitWindow(kPicker));
    }

    TempAppDir dir_;
    std::vector<QString> prompts_;
    QPointer<QMessageBox> lastPrompt_;
    QPoint boxAt_{-1, -1};

    static inline DesktopSession* desktop_ = nullptr;
    static inline std::string* missing_ = nullptr;
    static inline QApplication* app_ = nullptr;
    static inline int argc_ = 1;
    static inline char name_[] = "picker-test";
    static inline char* argv_[] = {name_, nullptr};
};

// A drag from (100, 200) to (160, 230) over a POS window showing 128.00
// saves the 60 × 30 selection as a 24-bit BMP and reads the amount in it.
TEST_F(RegionPickerTest, DragSavesTheSelectionAndReadsIt) {
    const std::string amountFile = dir_.File("amount.txt");
    std::ofstream(amountFile) << "128.00";
    // The stand-in POS is not scaled, whatever the picker is.
    desktop_->Spawn({"env", "-u", "QT_SCALE_FACTOR",
                     std::string(TILLORA_BIN_DIR) + "/test_amount_window", amountFile, "100", "200",
                     "60", "30", "16"});
    ASSERT_NE(DesktopSession::WaitWindow("^POS amount$"), "");
    std::this_thread::sleep_for(500ms);

    const RegionCapture result = Pick([] { Drag(100, 200, 160, 230); });
    EXPECT_TRUE(result.Picked);
    EXPECT_EQ(result.Region, "100,200,60,30");
    EXPECT_EQ(result.Status, "OK");
    EXPECT_EQ(result.Amount, "128.00");
    EXPECT_EQ(result.Image.size(), QSize(60, 30));
    const std::string bmp = ReadTestFile(dir_.File("SnapRegion_tmp.bmp"));
    ASSERT_GT(bmp.size(), 30u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(bmp[28], 24);  // bits per pixel
    EXPECT_TRUE(prompts_.empty());
}

// Right to left, 9 pixels wide and 9 pixels high: each gives its prompt and
// the picker stays; the box jumps away from the mouse; ESC while dragging
// cancels and writes nothing.
TEST_F(RegionPickerTest, BadDragsPromptAndEscCancels) {
    const RegionCapture result = Pick([] {
        Drag(160, 230, 100, 200);
        DismissPrompt();
        Drag(100, 200, 109, 230);
        DismissPrompt();
        Drag(100, 200, 160, 209);
        DismissPrompt();
        Mouse({"mousemove", "300", "300", "sleep", "0.2", "mousemove", "20", "20", "sleep", "0.5"});
        Mouse({"mousedown", "1", "sleep", "0.1", "mousemove", "200", "200", "sleep", "0.1"});
        DesktopSession::Key("Escape");
        Mouse({"mouseup", "1"});
    });
    EXPECT_FALSE(result.Picked);
    EXPECT_EQ(prompts_, std::vector<QString>({kNarrow, kNarrow, kLow}));
    EXPECT_EQ(boxAt_, QPoint(1024 - RegionPicker::kPanelWidth, 768 - RegionPicker::kPanelHeight));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir_.File("SnapRegion_tmp.bmp"))));
}

// Ten pixels each way are enough.
TEST_F(RegionPickerTest, TenPixelsPass) {
    const RegionCapture result = Pick([] { Drag(100, 200, 110, 210); });
    EXPECT_TRUE(result.Picked);
    EXPECT_EQ(result.Region, "100,200,10,10");
    EXPECT_EQ(result.Image.size(), QSize(10, 10));
    EXPECT_TRUE(prompts_.empty());
}

// The settings window that asks for the region is minimised, not closed,
// and comes back afterwards.
TEST_F(RegionPickerTest, CallingDialogStaysOpen) {
    QDialog caller;
    caller.setWindowTitle("caller");
    caller.resize(300, 200);
    bool stillOpen = false;
    RegionCapture result;
    QTimer::singleShot(300, &caller, [&] {
        result = Pick([] {
            DesktopSession::Activate(DesktopSession::WaitWindow(kPicker));
            DesktopSession::Key("Escape");
        });
        stillOpen = caller.isVisible() && !caller.isMinimized();
        caller.accept();
    });
    EXPECT_EQ(caller.exec(), QDialog::Accepted);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(result.Picked);
}

}  // namespace
}  // namespace tillora::test
