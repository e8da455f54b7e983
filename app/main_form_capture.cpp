// The amount capture the settings ask for, opened once at start-up.
#include "app/main_form.h"
#include "app/pop_window.h"
#include "capture/ocr_capture.h"

namespace tillora {

void TfSkMainForm::StartAmountCapture() {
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
