// The amount capture the settings ask for, opened once at start-up: the
// POS's customer-display stream, then the OCR of the POS screen.
#include "app/floating_window.h"
#include "app/main_window.h"
#include "capture/display_interception.h"
#include "capture/ocr_capture.h"
#include "ui/message_dialog.h"

namespace tillora {

void MainWindow::StartAmountCapture() {
    if (!displayCapture_) {
        DisplayAmountOutput output;
        output.windowExists = [this] { return floatingWindow_ != nullptr; };
        output.popAmount = [this](const std::string& amount, bool) { SendFloatingAmount(amount); };
        displayCapture_ = std::make_unique<DisplayInterception>(para_, std::move(output));
    }
    const std::string opened = displayCapture_->OpenReceivingPort();
    if (opened != "OK") ShowInfoMessage(QString::fromStdString(opened), this);
    if (services_.startAmountCapture) services_.startAmountCapture();
    if (!OcrCapture::Wanted(para_) || !services_.screenCapture || ocrCapture_) return;
    ocrCapture_ = std::make_unique<OcrCapture>(
        para_, std::move(services_.screenCapture),
        OcrCaptureHooks{[this] { return floatingWindow_ != nullptr; },
                        [this](const std::string& amount) { SendFloatingAmount(amount); },
                        [this] { return settingsOpen_; }});
    ocrCapture_->TimerOcr.start();
}

}  // namespace tillora
