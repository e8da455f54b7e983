// The amount capture the settings ask for, opened once at start-up: the
// POS's customer-display stream, then the OCR of the POS screen.
#include "app/main_form.h"
#include "app/pop_window.h"
#include "capture/display_interception.h"
#include "capture/ocr_capture.h"
#include "ui/sk_msg_box.h"

namespace tillora {

void TfSkMainForm::StartAmountCapture() {
    if (!displayCapture_) {
        DisplayAmountOutput output;
        output.windowExists = [this] { return popWindow_ != nullptr; };
        output.popAmount = [this](const std::string& amount, bool) { SendPopAmount(amount); };
        displayCapture_ = std::make_unique<DisplayInterception>(para_, std::move(output));
    }
    const std::string opened = displayCapture_->OpenReceivingPort();
    if (opened != "OK") SkMsgInfo(QString::fromStdString(opened), this);
    if (services_.startAmountCapture) services_.startAmountCapture();
    if (!TOcrCapture::Wanted(para_) || !services_.screenCapture || ocrCapture_) return;
    ocrCapture_ = std::make_unique<TOcrCapture>(
        para_, std::move(services_.screenCapture),
        OcrCaptureHooks{[this] { return popWindow_ != nullptr; },
                        [this](const std::string& amount) { SendPopAmount(amount); },
                        [this] { return FParaSetOpen; }});
    ocrCapture_->TimerOcr.start();
}

}  // namespace tillora
