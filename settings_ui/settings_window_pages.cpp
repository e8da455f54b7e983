// The settings pages: lists, loading, visibility, input check, saving, login.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "payment/off_ui_thread.h"
#include "settings/settings_file.h"
#include "settings_ui/settings_controls.h"
#include "settings_ui/settings_window.h"
#include "util/app_path.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

constexpr const char* kRestartNotice = "OCR相关设置更改-需要重启程序才能生效！";
constexpr const char* kLogOffQuestion = "确定要注销当前登录信息吗？";
constexpr const char* kNoNumber = "未能识别到合法的数字 :( ";

template <class Item>
std::vector<Item> Listed(const std::function<std::vector<Item>()>& list) {
    // A missing function or a thrown std::exception gives an empty list, so a failing printer or
    // port query does not keep the other lists from being filled.
    if (!list) return {};
    try {
        return list();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

// The saved printer and ports are passed along with the detected ones, so the item builders know
// of a device that is unplugged now but still named in the record. The lists must be filled before
// LoadControls selects among them by key.
void SettingsWindow::FillLists() {
    ePrtDrvName->SetItems(PrinterItems(Listed(services_.listPrinters), para_.PrtDrvName));
    eHotKeyMain->SetItems(HotKeyItems());
    const std::vector<KeyCaption> ports =
        SerialPortItems(Listed(services_.listSerialPorts), {para_.RcvComPort, para_.SendComPort});
    eRcvComPort->SetItems(ports);
    eSendComPort->SetItems(ports);
}

void SettingsWindow::LoadControls() {
    const SettingsInput input = InputFromRecord(para_);
    // An account counts as bound only with both id and password. With an id but an empty password,
    // the three account text fields are shown blank and stay editable for a new login.
    const bool bound = !para_.UserId.empty() && !para_.UserPass.empty();
    eStoreName->setText(bound ? QString::fromStdString(input.StoreName) : QString());
    eUserType->SetKey(bound ? input.UserType : "");
    eUserId->setText(bound ? QString::fromStdString(input.UserId) : QString());
    eUserPass->setText(bound ? QString::fromStdString(input.UserPass) : QString());
    SetAccountBound(bound);
    // The window offers only the stand-alone account type.
    eUserType->SetKey("V");
    eUserType->setEnabled(false);

    eNetPay->SetKey(input.NetPay);
    eHotKeyMain->SetKey(input.HotKeyMain);
    eKeyTimeOut->SetText(input.KeyTimeOut);
    eUseWholeKeyHook->setChecked(input.UseWholeKeyHook);
    ENetPaySound->setChecked(input.NetPaySound);
    ePopFormHalfTran->setChecked(input.PopFormHalfTran);
    eSpyLdType->SetKey(input.SpyLdType);
    eRcvComPort->SetKey(input.RcvComPort);
    eSendComPort->SetKey(input.SendComPort);
    EDisComRate->SetKey(input.DisComRate);
    eOcrRegion->setText(QString::fromStdString(input.OcrRegion));
    eSpSkAmt->setText(QString::fromStdString(input.SpSkAmt));
    ePrtDrvName->SetKey(input.PrtDrvName);
    eSkAutoPrtBill->SetKey(input.SkAutoPrtBill);
    ePrtDrvPaperSize->SetKey(input.PrtDrvPaperSize);
    ePrtPageCnt->SetText(input.PrtPageCnt);
    ePrtFooterCnt->SetText(input.PrtFooterCnt);
    // BtnSetClick compares against this copy, since para_ already holds the new region by then.
    shownOcrRegion_ = input.OcrRegion;
    ApplyVisibility();
}

void SettingsWindow::ApplyVisibility() {
    const SettingsVisibility shown =
        VisibilityFor(eSpyLdType->Key(), ePrtDrvName->Key(), eUserType->Key());
    for (QWidget* control : std::initializer_list<QWidget*>{
             LRcvComPort, eRcvComPort, LSendComPort, eSendComPort, LDisComRate, EDisComRate}) {
        control->setVisible(shown.serial);
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{LOcrResult, eOcrResult, BtnCapRegion, ImOcr}) {
        control->setVisible(shown.ocr);
    }
    LSpSkAmt->setVisible(shown.fixedAmount);
    eSpSkAmt->setVisible(shown.fixedAmount);
    for (QWidget* control : std::initializer_list<QWidget*>{
             LPrtDrvPaperSize, ePrtDrvPaperSize, LSkAutoPrtBill, eSkAutoPrtBill, LPrtPageCnt,
             ePrtPageCnt, LPrtFooterCnt, ePrtFooterCnt}) {
        control->setVisible(shown.print);
    }
    eStoreName->setReadOnly(shown.storeNameReadOnly);
    // Read-only is shown by a grey set by hand; otherwise the window's own base colour is put
    // back, which undoes an earlier grey.
    QPalette colours = eStoreName->palette();
    colours.setColor(QPalette::Base, shown.storeNameReadOnly ? QColor(192, 192, 192)
                                                             : palette().color(QPalette::Base));
    eStoreName->setPalette(colours);
}

// eUserType is left out because LoadControls disables it in either state. Once locked, the fields
// become editable again through BtnLogOffClick.
void SettingsWindow::SetAccountBound(bool bound) {
    for (QWidget* field : std::initializer_list<QWidget*>{eStoreName, eUserId, eUserPass}) {
        field->setEnabled(!bound);
    }
    BtnLogIn->setVisible(!bound);
}

// Reads back what LoadControls fills, hidden and disabled controls included, so switching the
// capture source or locking the account does not drop values from a save. Nothing is checked here;
// CheckInput does that.
SettingsInput SettingsWindow::ReadControls() const {
    SettingsInput input;
    input.StoreName = eStoreName->text().toStdString();
    input.UserType = eUserType->Key();
    input.UserId = eUserId->text().toStdString();
    input.UserPass = eUserPass->text().toStdString();
    input.UseWholeKeyHook = eUseWholeKeyHook->isChecked();
    input.NetPaySound = ENetPaySound->isChecked();
    input.PopFormHalfTran = ePopFormHalfTran->isChecked();
    input.KeyTimeOut = eKeyTimeOut->Text();
    input.NetPay = eNetPay->Key();
    input.SpyLdType = eSpyLdType->Key();
    input.OcrRegion = eOcrRegion->text().toStdString();
    input.RcvComPort = eRcvComPort->Key();
    input.SendComPort = eSendComPort->Key();
    input.DisComRate = EDisComRate->Key();
    input.PrtDrvName = ePrtDrvName->Key();
    input.PrtDrvPaperSize = ePrtDrvPaperSize->Key();
    input.SkAutoPrtBill = eSkAutoPrtBill->Key();
    input.PrtPageCnt = ePrtPageCnt->Text();
    input.PrtFooterCnt = ePrtFooterCnt->Text();
    input.HotKeyMain = eHotKeyMain->Key();
    input.SpSkAmt = eSpSkAmt->text().toStdString();
    return input;
}

// Judges what is on screen, not para_. An empty string from SettingsInputError means valid input;
// a message is shown here, so callers only need to stop.
bool SettingsWindow::CheckInput() {
    const std::string error = SettingsInputError(ReadControls());
    if (!error.empty()) services_.showInfo(QString::fromStdString(error));
    return error.empty();
}

// A refused save leaves the running program on the values the file holds.
std::string SettingsWindow::StoreSettings() {
    // SaveSettings writes para_ itself, so the record has to change before the outcome of the
    // write is known; this copy undoes that. Nothing here validates the input, so callers run
    // CheckInput first.
    const Settings before = para_;
    StoreSettingsInput(ReadControls(), para_);
    const std::string status = SaveSettings(services_.settingsFileName, para_);
    if (status != "OK") para_ = before;
    return status;
}

void SettingsWindow::BtnSetClick() {
    if (!CheckInput()) return;
    const std::string status = StoreSettings();
    if (status != "OK") {
        services_.showInfo(QString::fromStdString(status));
        return;
    }
    if (OcrRegionChanged(shownOcrRegion_, para_.OcrRegion)) {
        services_.showInfo(QString::fromUtf8(kRestartNotice));
    }
    // Reached only after a successful save; a refused check or save keeps the window open with the
    // entries in place.
    accept();
}

void SettingsWindow::BtnLogInClick() {
    if (requestRunning_) return;
    const SettingsInput input = ReadControls();
    if (const std::string error = LoginInputError(input); !error.empty()) {
        services_.showError(QString::fromStdString(error));
        return;
    }
    if (!BeginRequest()) return;
    BtnLogIn->setText(QStringLiteral("登录中…"));
    // The worker gets copies of the login function and the input, so it reads no control from
    // another thread. The user id is the one from the click, so later edits cannot change which
    // account FinishLogin records.
    RunOffUiThread<AccountLoginResult>(
        this,
        [login = services_.accountLogin, input] {
            return login(input.UserId, input.UserPass, input.StoreName);
        },
        [this, userId = input.UserId](AccountLoginResult result) {
            BtnLogIn->setText(QStringLiteral("登录"));
            EndRequest();
            FinishLogin(userId, result);
        });
}

void SettingsWindow::FinishLogin(const std::string& userId, const AccountLoginResult& result) {
    if (result.status != "OK") {
        services_.showError(QString::fromStdString(result.status));
        return;
    }
    // Set before StoreSettings, so the id reaches the file in the same save as the controls.
    para_.LoginUserId = userId;
    services_.showInfo(QString::fromStdString(result.message));
    if (CheckInput()) StoreSettings();
    // The login itself succeeded, so the fields are locked even when CheckInput refuses some other
    // setting.
    SetAccountBound(true);
}

// Only the controls are emptied. para_ and the file keep the account until a save, so leaving the
// window without one keeps the login.
void SettingsWindow::BtnLogOffClick() {
    if (!services_.confirm(QString::fromUtf8(kLogOffQuestion))) return;
    eStoreName->clear();
    eUserType->SetKey("V");
    eUserId->clear();
    eUserPass->clear();
    SetAccountBound(false);
    eStoreName->setFocus();
}

void SettingsWindow::BtnCapRegionClick() {
    if (!services_.captureRegion) return;
    const RegionCapture capture =
        services_.captureRegion(this, QString::fromStdString(GetAppPath()));
    // A cancelled pick changes no field. The region is taken over only when the trial reading
    // gives an amount above zero: "12.50" is accepted, while text that is no number converts to 0
    // and leaves the former region in place.
    if (capture.Picked) {
        if (!capture.Image.isNull()) ImOcr->setPixmap(QPixmap::fromImage(capture.Image));
        if (capture.Status != "OK") {
            services_.showInfo(capture.Status);
        } else if (capture.Amount.toDouble() > 0) {
            eOcrResult->setText(capture.Amount);
            eOcrRegion->setText(capture.Region);
        } else {
            services_.showInfo(QString::fromUtf8(kNoNumber));
            eOcrResult->clear();
        }
    }
    if (services_.showMain) services_.showMain();
    // Comes after showMain, so that this window ends up in front of the main one.
    raise();
    activateWindow();
}

}  // namespace tillora
