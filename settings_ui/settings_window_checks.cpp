// The settings window's setup checks: a test slip on the chosen printer, a
// sound test, a scanner test field, a watch on the receiving port, starting
// with the desktop session, and a warning on hot keys POS programs use.
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

#include "capture/serial_link.h"
#include "payment/off_ui_thread.h"
#include "settings_ui/settings_controls.h"
#include "settings_ui/settings_window.h"
#include "settings_ui/settings_window_layout.h"
#include "settings_ui/setup_checks.h"
#include "util/number_text.h"

namespace tillora {
namespace {

using namespace settings_layout;

const QColor kFailColor(200, 30, 30);
const QColor kGoodColor(20, 120, 40);

// The tooltip repeats the text because the labels have fixed sizes: a message too long for its
// label is cut off but can be read in full by hovering.
void ShowResult(QLabel* label, const QString& text, bool good) {
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, good ? kGoodColor : kFailColor);
    label->setPalette(look);
    label->setText(text);
    label->setToolTip(text);
}

}  // namespace

void SettingsWindow::BuildSetupChecks(QWidget* payPage, QWidget* advancedPage) {
    // 支付设置: beside the hot key, the sound switch; below the switches.
    LHotKeyWarning =
        AddLabel(payPage, QString::fromUtf8(kPosHotKeyWarning), kFieldX + 230, 150, 260);
    ShowResult(LHotKeyWarning, LHotKeyWarning->text(), false);
    connect(eHotKeyMain, &QComboBox::currentIndexChanged, this,
            &SettingsWindow::UpdateHotKeyWarning);
    // From kLabelX the switch is 140 + 110 - 40 = 210 wide and ends at x = 250, ten pixels before
    // the test button at 260.
    ENetPaySound->resize(kFieldX + 110 - kLabelX, kRowHeight);  // room for the test
    BtnSoundTest = MakeButton(payPage, QStringLiteral("试听"), kFieldX + 120, 263, 60, 26);
    connect(BtnSoundTest, &QAbstractButton::clicked, this, &SettingsWindow::BtnSoundTestClick);
    LSoundTest = AddLabel(payPage, QString(), kFieldX + 190, 265, 330);
    AddLabel(payPage, QStringLiteral("扫码测试"), kLabelX, 345);
    eScanTest = Place(new QLineEdit(payPage), kFieldX, 345);
    eScanTest->setPlaceholderText(QStringLiteral("点这里后用扫码枪扫一次"));
    connect(eScanTest, &QLineEdit::returnPressed, this, &SettingsWindow::ScanTestEntered);
    LScanTest = AddLabel(payPage, QString(), kFieldX + 230, 345, 280);
    eAutostart =
        Place(new QCheckBox(QStringLiteral("开机自启（登录桌面后自动启动本程序）"), payPage),
              kLabelX, 390, 420);
    // clicked, unlike toggled, is not emitted by setChecked. LoadSetupChecks and the rollback in
    // AutostartClick can therefore set the tick without calling setAutostart again.
    connect(eAutostart, &QAbstractButton::clicked, this, &SettingsWindow::AutostartClick);

    // 高级设置: beside the receiving port and the printer.
    BtnSerialWatch = MakeButton(advancedPage, QStringLiteral("监听"), kFieldX + 230, 78, 60, 26);
    connect(BtnSerialWatch, &QAbstractButton::clicked, this, &SettingsWindow::BtnSerialWatchClick);
    // Beside the forwarding port and the rate: room for an open failure.
    LSerialWatch = Place(new QLabel(advancedPage), kFieldX + 230, 110, 290, 2 * kRowHeight);
    LSerialWatch->setWordWrap(true);
    LSerialWatch->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // An open watch keeps the port and rate it started with, so a new choice in either list ends
    // it. With no watch running the call does nothing.
    connect(eRcvComPort, &QComboBox::currentIndexChanged, this, &SettingsWindow::StopSerialWatch);
    connect(EDisComRate, &QComboBox::currentIndexChanged, this, &SettingsWindow::StopSerialWatch);
    connect(eSpyLdType, &QComboBox::currentIndexChanged, this, [this] {
        const bool serial = eSpyLdType->Key() == "V";
        BtnSerialWatch->setVisible(serial);
        LSerialWatch->setVisible(serial);
        // Without this the port would stay open behind a hidden stop button.
        if (!serial) StopSerialWatch();
    });
    BtnPrintTest = MakeButton(advancedPage, QStringLiteral("测试打印"), kFieldX + 230, 223, 80, 26);
    connect(BtnPrintTest, &QAbstractButton::clicked, this, &SettingsWindow::BtnPrintTestClick);
    LPrintTest = Place(new QLabel(advancedPage), kFieldX + 230, 258, 290, 3 * kRowHeight);
    LPrintTest->setWordWrap(true);
    LPrintTest->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(ePrtDrvName, &QComboBox::currentIndexChanged, this, [this] {
        BtnPrintTest->setVisible(!ePrtDrvName->Key().empty());
        LPrintTest->clear();
    });
}

// Reads the combo boxes, so their keys must be loaded first. The visibility rules of the handlers
// in BuildSetupChecks are repeated here because currentIndexChanged is not emitted when loading
// leaves the index as it was.
void SettingsWindow::LoadSetupChecks() {
    UpdateHotKeyWarning();
    const bool serial = eSpyLdType->Key() == "V";
    BtnSerialWatch->setVisible(serial);
    LSerialWatch->setVisible(serial);
    BtnPrintTest->setVisible(!ePrtDrvName->Key().empty());
    BtnSoundTest->setVisible(static_cast<bool>(services_.playTestSound));
    // Both functions are required: one supplies the tick, the other is called by AutostartClick
    // without a check, and calling an empty std::function throws.
    const bool autostart = services_.autostartOn && services_.setAutostart;
    eAutostart->setVisible(autostart);
    if (autostart) eAutostart->setChecked(services_.autostartOn());
}

void SettingsWindow::UpdateHotKeyWarning() {
    LHotKeyWarning->setVisible(IsPosHotKey(eHotKeyMain->Key()));
}

// On the printer, paper and footer chosen now, saved or not.
void SettingsWindow::BtnPrintTestClick() {
    if (!services_.printReceipt) return;
    // Works on a copy, so trying out choices does not alter para_ before they are saved.
    Settings chosen = para_;
    chosen.PrtDrvName = ePrtDrvName->Key();
    chosen.PrtDrvPaperSize = ePrtDrvPaperSize->Key();
    if (IsIntStr(ePrtFooterCnt->Text())) chosen.PrtFooterCnt = ePrtFooterCnt->Text();
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    LPrintTest->setText(QStringLiteral("正在打印…"));
    const std::string status = services_.printReceipt(TestSlipRequest(now.toStdString()), chosen);
    ShowResult(LPrintTest, QString::fromStdString(TestPrintResult(status)), status == "OK");
}

void SettingsWindow::BtnSoundTestClick() {
    if (soundTestRunning_ || !services_.playTestSound) return;
    soundTestRunning_ = true;
    BtnSoundTest->setEnabled(false);
    ShowResult(LSoundTest, QStringLiteral("正在播放…"), true);
    // Playback blocks until it ends, so it runs off the UI thread. The flag and the disabled
    // button keep a second announcement from starting; the callback releases both whatever the
    // status, so a failed test can be repeated.
    RunOffUiThread<std::string>(this, services_.playTestSound, [this](std::string status) {
        soundTestRunning_ = false;
        BtnSoundTest->setEnabled(true);
        ShowResult(LSoundTest,
                   status == "OK" ? QStringLiteral("试听已播完，没听到请检查音量")
                                  : QString::fromStdString(status),
                   status == "OK");
    });
}

void SettingsWindow::ScanTestEntered() {
    const std::string typed = eScanTest->text().trimmed().toStdString();
    const std::string described = DescribeScan(typed);
    // The colour depends on the wording: a description containing 不是 counts as no payment code, so
    // the texts of DescribeScan and this test must change together. Empty input is shown in red
    // whatever its description says.
    const bool payment = described.find("不是") == std::string::npos && !typed.empty();
    ShowResult(LScanTest, QString::fromStdString(described), payment);
    eScanTest->selectAll();  // the next scan replaces this one
}

void SettingsWindow::AutostartClick(bool on) {
    const std::string status = services_.setAutostart(on);
    if (status == "OK") return;
    eAutostart->setChecked(!on);
    services_.showInfo(QStringLiteral("开机自启设置失败：") + QString::fromStdString(status));
}

// One button starts and stops: a non-null serialWatch_ means a watch is running. Each refusal
// below returns before that member is set, so the caption stays 监听.
void SettingsWindow::BtnSerialWatchClick() {
    if (serialWatch_) {
        StopSerialWatch();
        return;
    }
    const std::string port = eRcvComPort->Key();
    if (port.empty()) {
        ShowResult(LSerialWatch, QStringLiteral("请先选择接收串口"), false);
        return;
    }
    // Never a second reader on the port the running capture reads: bytes it
    // took would be missing from the capture's totals.
    if (para_.SpyLdType == "V" && port == para_.RcvComPort) {
        ShowResult(LSerialWatch, QStringLiteral("本程序正在用此串口收款，收到的金额显示在悬浮窗上"),
                   true);
        return;
    }
    const std::string rate = EDisComRate->Key();
    auto link = std::make_unique<SerialLink>();
    const std::string opened = link->Open(port, IsIntStr(rate) ? std::stoi(rate) : 2400);
    if (opened != "OK") {
        // link is still local here, so returning destroys it. simplified() turns line breaks and
        // runs of spaces into single spaces for the small label.
        ShowResult(LSerialWatch, QString::fromStdString(opened).simplified(), false);
        return;
    }
    serialWatch_ = std::move(link);
    // Set before the connect because ShowSerialTotals uses totalWatch_ without a null test. A new
    // object and a zero count keep an earlier watch out of this one.
    totalWatch_ = std::make_unique<DisplayTotalWatch>();
    watchedTotals_ = 0;
    connect(serialWatch_.get(), &SerialLink::ReceiveData, this, &SettingsWindow::ShowSerialTotals);
    BtnSerialWatch->setText(QStringLiteral("停止"));
    ShowResult(LSerialWatch, QStringLiteral("正在监听，请在收银机上结一笔账"), true);
}

void SettingsWindow::ShowSerialTotals(const QByteArray& chunk) {
    // A chunk can yield no total, one or several. With two already counted, a chunk yielding 12.50
    // and 3.00 leaves 3.00 on the label as number 4.
    for (const std::string& total :
         totalWatch_->Feed(std::string_view(chunk.constData(), chunk.size()))) {
        ++watchedTotals_;
        ShowResult(LSerialWatch,
                   QStringLiteral("收到金额：%1（第 %2 笔）")
                       .arg(QString::fromStdString(total))
                       .arg(watchedTotals_),
                   true);
    }
}

void SettingsWindow::StopSerialWatch() {
    // Lets the list handlers call this freely; without a running watch the label keeps its text.
    if (!serialWatch_) return;
    serialWatch_->Close();
    // The link goes first: destroying it ends its connection to ShowSerialTotals, which
    // dereferences totalWatch_.
    serialWatch_.reset();
    totalWatch_.reset();
    BtnSerialWatch->setText(QStringLiteral("监听"));
    LSerialWatch->clear();
}

}  // namespace tillora
