#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "settings_ui/settings_rules.h"
#include "settings_ui/settings_window_services.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimeEdit;

namespace tillora {

class BillGrid;
class DisplayTotalWatch;
class GridPager;
class SerialLink;
class KeyCombo;
class NumberEdit;
class ButtonGrid;
class FramedWindow;
class FlatButton;
enum class QuickRange;

// The settings window: account and login, pay channel and keyboard, amount
// capture, receipt printing, and the bill list on its fourth page. Modal;
// OK only through "保存更改(&S)". Requests to the account server run off the
// UI thread; while one runs the window shows it and takes no other.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 848;
    static constexpr int kClientHeight = 543;

    explicit SettingsWindow(SettingsWindowServices services, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Opens on the bill page (set by the opener before showing).
    bool OpenOnBillPage = false;

    // Page control and left menu.
    QFrame* PanelLeft;
    QFrame* PanelLeftTop;
    QLabel* Label1;
    QLabel* LAppVersion;
    ButtonGrid* PageMenu;
    FramedWindow* Frame;
    QStackedWidget* PageControl1;
    QFrame* PanelBottom;
    FlatButton* BtnSet;

    // 基本信息
    KeyCombo* eUserType;
    QLineEdit* eStoreName;
    QLineEdit* eUserId;
    QLineEdit* eUserPass;
    FlatButton* BtnLogIn;
    FlatButton* BtnLogOff;
    // 支付设置
    KeyCombo* eNetPay;
    KeyCombo* eHotKeyMain;
    NumberEdit* eKeyTimeOut;
    QCheckBox* eUseWholeKeyHook;
    QCheckBox* ENetPaySound;
    QCheckBox* ePopFormHalfTran;
    // 高级设置
    KeyCombo* eSpyLdType;
    QLabel* LRcvComPort;
    KeyCombo* eRcvComPort;
    QLabel* LSendComPort;
    KeyCombo* eSendComPort;
    QLabel* LDisComRate;
    KeyCombo* EDisComRate;
    QLabel* LOcrResult;
    QLineEdit* eOcrResult;
    QLineEdit* eOcrRegion;
    FlatButton* BtnCapRegion;
    QLabel* ImOcr;
    QLabel* LSpSkAmt;
    QLineEdit* eSpSkAmt;
    KeyCombo* ePrtDrvName;
    QLabel* LPrtDrvPaperSize;
    KeyCombo* ePrtDrvPaperSize;
    QLabel* LSkAutoPrtBill;
    KeyCombo* eSkAutoPrtBill;
    QLabel* LPrtPageCnt;
    NumberEdit* ePrtPageCnt;
    QLabel* LPrtFooterCnt;
    NumberEdit* ePrtFooterCnt;
    // 账单查询
    QDateEdit* eBDate;
    QTimeEdit* BTime;
    QDateEdit* eEDate;
    QTimeEdit* ETime;
    KeyCombo* eBillType;
    FlatButton* BtnSaaSMain;
    FlatButton* BtnToday;
    FlatButton* BtnYesToday;
    FlatButton* BtnLast7;
    FlatButton* BtnLast30;
    FlatButton* BtnExport;
    QLabel* LbBusy;
    BillGrid* dgPayHis;
    QLabel* LbTotals;

    // Handlers, public for the tests.
    void BtnSetClick();
    void BtnLogInClick();
    void BtnLogOffClick();
    void BtnCapRegionClick();
    void BtnSaaSMainClick();
    void BtnExportClick();
    void QuickRangeClick(QuickRange range);
    void GridPagerClick(QWidget* sender);
    void dgPayHisCellClick(int row, int column);
    void ShowPage(int index);
    int ActivePage() const;
    GridPager* Pager() const;
    bool RequestRunning() const { return requestRunning_; }

    // Bill page: the day's takings slip (日结单) of the begin date.
    FlatButton* BtnDaySlip;
    void BtnDaySlipClick();
    // Setup checks (settings_window_checks.cpp): test slip, sound test,
    // scanner test, serial watch, start with the session, hot key warning.
    QLabel* LHotKeyWarning;
    FlatButton* BtnSoundTest;
    QLabel* LSoundTest;
    QLineEdit* eScanTest;
    QLabel* LScanTest;
    QCheckBox* eAutostart;
    FlatButton* BtnSerialWatch;
    QLabel* LSerialWatch;
    FlatButton* BtnPrintTest;
    QLabel* LPrintTest;
    void BtnPrintTestClick();
    void BtnSoundTestClick();
    void ScanTestEntered();
    void BtnSerialWatchClick();
    void AutostartClick(bool on);
    bool SerialWatchRunning() const { return serialWatch_ != nullptr; }
    bool SoundTestRunning() const { return soundTestRunning_; }
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Page {
        QString caption;
        QWidget* panel;
    };

    void FormCreate();
    void FormShow();
    QWidget* BuildBasePage();
    QWidget* BuildPayPage();
    QWidget* BuildAdvancedPage();
    QWidget* BuildBillPage();
    void BuildLeftMenu();
    void QvpLeftFunClick();
    void FillLists();
    void LoadControls();
    void ApplyVisibility();
    void SetAccountBound(bool bound);
    SettingsInput ReadControls() const;
    bool CheckInput();
    std::string StoreSettings();
    void FinishLogin(const std::string& userId, const AccountLoginResult& result);

    void SetBillDefaults();
    bool BeginRequest();
    void EndRequest();
    void FetchBillPage(int pageIndex, std::function<void(const FlowListResult&)> done);
    void RestorePager(int currentPage);
    void FetchTotals();
    void ShowBillRows(std::vector<BillRow> rows);
    void ReloadBillPage();
    void ReprintRow(const BillRow& row);
    void CheckOrRefundRow(const BillRow& row);

    SettingsWindowServices services_;
    Settings& para_;
    std::vector<Page> pages_;
    std::string shownOcrRegion_;
    std::string billBegin_;
    std::string billEnd_;
    std::string billFilter_;
    QString pagerName_;
    bool requestRunning_ = false;
    bool actionRunning_ = false;
    int totalsGeneration_ = 0;

    // Bill page: with a channel filter the whole range is read once and its
    // rows paged here, so the filter, counts and totals cover every page.
    void QueryFilteredRange(int currentPage);
    void ShowFilteredPage(int page);
    void ShowTotals(const std::vector<BillRow>& rows);
    std::vector<BillRow> filteredRows_;
    bool pagedHere_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool formShown_ = false;

    // Setup checks.
    void BuildSetupChecks(QWidget* payPage, QWidget* advancedPage);
    void LoadSetupChecks();
    void UpdateHotKeyWarning();
    void StopSerialWatch();
    void ShowSerialTotals(const QByteArray& chunk);
    std::unique_ptr<SerialLink> serialWatch_;
    std::unique_ptr<DisplayTotalWatch> totalWatch_;
    int watchedTotals_ = 0;
    bool soundTestRunning_ = false;
};

}  // namespace tillora
