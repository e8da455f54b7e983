// The main window's amount capture from the POS's customer-display stream.
#include "app/main_form.h"
#include "capture/display_interception.h"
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
}

}  // namespace tillora
