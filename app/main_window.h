#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "app/core/amount_entry.h"
#include "app/core/scan_hook.h"
#include "app/core/settings_change.h"
#include "app/main_window_services.h"
#include "payment/collect_outcome.h"
#include "payment/payment_recovery.h"

class QAction;
class QDialog;
class QLabel;
class QFrame;

namespace tillora {

class DisplayInterception;
class KeyEventBridge;
class ButtonGrid;
class FramedWindow;
class PopupMenu;
class FlatButton;
class FloatingWindow;
class OcrCapture;

// The main window: amount display, keypad, "收款", menu; it runs the start-up
// (settings, fonts, keypad, hook, hot key, floating window, update check,
// login) and owns the keyboard hook and the hot key. Closing it only
// minimises; the menu's exit with confirmation ends the program.
class MainWindow : public QWidget, public AmountView, public CollectDialog, public ScanHookHost {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 482;
    static constexpr int kClientHeight = 594;
    static constexpr int kMaxHeight = 738;

    explicit MainWindow(MainWindowServices services, QWidget* parent = nullptr);
    ~MainWindow() override;

    // CollectDialog
    bool CollectWithDialog(const std::string& amount) override;
    // ScanHookHost
    bool CollectPayment(const std::string& payType, const std::string& code,
                        const std::string& amount) override;
    void CancelCustomerCodeDialog() override;
    void AmountCollected(const std::string& amount) override;
    void BringMainToFront() override;
    void SendFloatingAmount(const std::string& amount) override;

    // WM_MAINCMD: "Fm_minsize" / "Fm_restore" (without regard to case).
    void MainCmd(const QString& text);
    // A collection ended: its result on the floating window, and on this
    // window while it is shown, for a few seconds.
    void ShowCollectionResult(const CollectOutcome& outcome);
    void ExitClick();
    void CollectButtonClick();
    void PressKeypadKey(const std::string& name, const std::string& caption);

    std::string DisplayText() const { return entry_.DisplayText(); }
    bool AppReady() const { return appReady_; }
    // An update was installed: the program ends and its new version is to be
    // started in its place.
    bool RestartWanted() const { return restartWanted_; }
    FloatingWindow* Floating() const { return floatingWindow_.get(); }
    const Settings& Para() const { return para_; }
    // The settings window is open (the OCR timer's ticks rest meanwhile).
    bool SettingsOpen() const { return settingsOpen_; }

    FramedWindow* Frame;
    QFrame* PanelTop;
    QLabel* AmountLabel;
    QLabel* KeypadPanel;
    QLabel* PanelPop;
    QLabel* ResultPanel;  // the last collection's result, for a few seconds
    ButtonGrid* Keypad;
    FlatButton* CollectButton;
    PopupMenu* Menu;
    QTimer TimerConDb;
    QTimer TimerLogIn;
    QTimer TimerNum;
    QTimer TimerPop;
    QTimer TimerResult;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // AmountView
    void ShowAmount(const std::string& displayText) override;
    void ShowWarning(const std::string& text) override;
    void StartDigitTimer(int intervalMs) override;

    void BuildLayout();
    void BuildMenu();
    void FormShow();
    void SetUpOnce();
    void TimerConDbTimer();
    void TimerLogInTimer();
    void TimerPopTimer();
    void KeypadClick();
    void OpenSettings(bool billPage);
    void ShowStatus(const std::string& text, bool letPaint);
    void RemoveLegacyTessdata();
    // Once at start: says so when voice announcements are on but cannot be
    // heard. False when the program is ending meanwhile.
    bool WarnIfVoiceUnheard();
    void StartAmountCapture();
    void ReleaseHookAndHotKey();
    bool LoggedIn() const { return !para_.LoginUserId.empty(); }

    // Unsettled payments (main_window_unsettled.cpp): a recovery round after the
    // login and every few minutes while no collection runs.
    void TimerUnsettledTimer();
    void ReportRecovery(const std::vector<RecoveryResult>& results);
    void ShowPaidNotices();
    void ShowUnsettledCount(std::size_t count);
    void OpenUnsettled();
    QTimer TimerUnsettled;
    QAction* unsettledAction_ = nullptr;
    bool recoveryRunning_ = false;
    std::vector<RecoveryResult> lastRecovery_;
    std::vector<RecoveryResult> paidNotices_;  // wait for no window to be modal

    // A saved settings change taken up at once (main_window.cpp,
    // main_window_capture.cpp), or named for the next start with a restart.
    void ApplySavedSettings(const Settings& before);
    void RearmAmountCapture(const SettingsChange& change);
    void RestartProgram();

    MainWindowServices services_;
    Settings& para_;
    AmountEntry entry_;
    std::unique_ptr<KeyEventBridge> bridge_;
    std::unique_ptr<ScanHook> scanHook_;
    std::unique_ptr<FloatingWindow> floatingWindow_;
    // Capture mode "V": spComRcv, spComSend and DisplayBuf (after the
    // floating window, which it sends to, so it goes first).
    std::unique_ptr<DisplayInterception> displayCapture_;
    QPointer<QDialog> customerCodeDialog_;
    std::unique_ptr<OcrCapture> ocrCapture_;
    bool setupDone_ = false;
    bool appReady_ = false;
    bool exitAllowed_ = false;
    bool restartWanted_ = false;
    bool settingsOpen_ = false;
    bool firstShowSeen_ = false;
    int popTicks_ = 0;
};

}  // namespace tillora
