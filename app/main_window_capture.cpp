// The amount capture the settings ask for: the POS's customer-display stream,
// then the OCR of the POS screen; opened at start-up and taken up again when
// the settings window saves another source, port or region.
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
        // A chunk read before the source changed arms nothing.
        output.popAmount = [this](const std::string& amount, bool) {
            if (para_.SpyLdType == "V") SendFloatingAmount(amount);
        };
        displayCapture_ = std::make_unique<DisplayInterception>(para_, std::move(output));
    }
    const std::string opened = displayCapture_->OpenReceivingPort();
    if (opened != "OK") ShowInfoMessage(QString::fromStdString(opened), this);
    if (services_.startAmountCapture) services_.startAmountCapture();
    if (!OcrCapture::Wanted(para_)) return;
    if (!ocrCapture_) {
        if (!services_.screenCapture) return;
        ocrCapture_ = std::make_unique<OcrCapture>(
            para_, std::move(services_.screenCapture),
            OcrCaptureHooks{[this] { return floatingWindow_ != nullptr; },
                            // A reading begun before the source changed arms nothing.
                            [this](const std::string& amount) {
                                if (OcrCapture::Wanted(para_)) SendFloatingAmount(amount);
                            },
                            [this] { return settingsOpen_; }});
    }
    ocrCapture_->TimerOcr.start();
}

void MainWindow::RearmAmountCapture(const SettingsChange& change) {
    if (change.serialCapture && displayCapture_) {
        // The old ports close; mode "V" opens the new ones (the display port
        // at the next chunk).
        displayCapture_->spComRcv.Close();
        displayCapture_->spComSend.Close();
        displayCapture_->DisplayBuf.clear();
    }
    if (change.ocrCapture && ocrCapture_ && !OcrCapture::Wanted(para_)) {
        ocrCapture_->TimerOcr.stop();
    }
    if (change.serialCapture || change.ocrCapture) StartAmountCapture();
    if (change.rearmAmount) {
        // The old source's amount must not stay armed for the hot key or a scan.
        para_.CurAmount = *change.rearmAmount;
        SendFloatingAmount(*change.rearmAmount);
        entry_.ShowFixedAmount(para_);
    }
}

}  // namespace tillora
