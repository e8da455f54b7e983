/*
 * Declares the modal settings dialog: its widgets and handlers are public so that tests can drive
 * them, while the request state and bill query values stay private. The widget pointers have no
 * initial value, so no handler may run before they are assigned. The network work is reached
 * through the services object handed to the constructor, and the state flags are shared by all
 * handlers.
 */
#pragma once

#include <QDialog>
#include <QPointer>
#include <string>
#include <vector>

#include "settings_ui/para_set_rules.h"
#include "settings_ui/para_set_services.h"

// Forward declarations are enough while the widgets are held by pointer; code that calls into one
// has to include its header.
class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimeEdit;

namespace tillora {

class TBillGrid;
class TGridPager;
class TKeyCombo;
class TNumberEdit;
class TQVPanel;
class TQvCustFormMd;
class TQvRzButton;
// Declared without its values, which is enough to pass it by value. The full definition must keep
// the default underlying type, int, or the two declarations conflict.
enum class QuickRange;

// The settings window: account and login, pay channel and keyboard, amount
// capture, receipt printing, and the bill list on its fourth page. Modal;
// OK only through "保存更改(&S)". Requests to the account server run off the
// UI thread; while one runs the window shows it and takes no other.
class TfSkParaSet : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 848;
    static constexpr int kClientHeight = 543;

    // The services are taken by value, so the caller need not keep its own object. Without a
    // parent, Qt does not delete the dialog and its creator has to.
    explicit TfSkParaSet(ParaSetServices services, QWidget* parent = nullptr);
    ~TfSkParaSet() override;

    // Opens on the bill page (set by the opener before showing).
    bool OpenOnBillPage = false;

    // Page control and left menu.
    QFrame* PanelLeft;
    QFrame* PanelLeftTop;
    QLabel* Label1;
    QLabel* LAppVersion;
    TQVPanel* QvpLeftFun;
    TQvCustFormMd* QvCustFormMd1;
    QStackedWidget* PageControl1;
    QFrame* PanelBottom;
    TQvRzButton* BtnSet;

    // 基本信息
    TKeyCombo* eUserType;
    QLineEdit* eStoreName;
    QLineEdit* eUserId;
    QLineEdit* eUserPass;
    TQvRzButton* BtnLogIn;
    TQvRzButton* BtnLogOff;
    // 支付设置
    TKeyCombo* eNetPay;
    TKeyCombo* eHotKeyMain;
    TNumberEdit* eKeyTimeOut;
    QCheckBox* eUseWholeKeyHook;
    QCheckBox* ENetPaySound;
    QCheckBox* ePopFormHalfTran;
    // 高级设置
    TKeyCombo* eSpyLdType;
    QLabel* LRcvComPort;
    TKeyCombo* eRcvComPort;
    QLabel* LSendComPort;
    TKeyCombo* eSendComPort;
    QLabel* LDisComRate;
    TKeyCombo* EDisComRate;
    QLabel* LOcrResult;
    QLineEdit* eOcrResult;
    QLineEdit* eOcrRegion;
    TQvRzButton* BtnCapRegion;
    QLabel* ImOcr;
    QLabel* LSpSkAmt;
    QLineEdit* eSpSkAmt;
    TKeyCombo* ePrtDrvName;
    QLabel* LPrtDrvPaperSize;
    TKeyCombo* ePrtDrvPaperSize;
    QLabel* LSkAutoPrtBill;
    TKeyCombo* eSkAutoPrtBill;
    QLabel* LPrtPageCnt;
    TNumberEdit* ePrtPageCnt;
    QLabel* LPrtFooterCnt;
    TNumberEdit* ePrtFooterCnt;
    // 账单查询
    QDateEdit* eBDate;
    QTimeEdit* BTime;
    QDateEdit* eEDate;
    QTimeEdit* ETime;
    TKeyCombo* eBillType;
    TQvRzButton* BtnSaaSMain;
    TQvRzButton* BtnToday;
    TQvRzButton* BtnYesToday;
    TQvRzButton* BtnLast7;
    TQvRzButton* BtnLast30;
    TQvRzButton* BtnExport;
    QLabel* LbBusy;
    TBillGrid* dgPayHis;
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
    TGridPager* Pager() const;
    bool RequestRunning() const { return requestRunning_; }

protected:
    // Qt can send this more than once, for instance after the window was hidden, so work meant for
    // the first showing needs its own guard.
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The panel pointer does not own the widget: removing a Page from the list leaves the widget
    // alive.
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
    ParaSetInput ReadControls() const;
    bool CheckInput();
    std::string StoreSettings();
    void FinishLogin(const std::string& userId, const AccountLoginResult& result);

    void SetBillDefaults();
    bool BeginRequest();
    void EndRequest();
    // Takes the callback by value, so it can be kept after the call returns. Whatever it captures
    // must still be valid when it runs.
    void FetchBillPage(int pageIndex, std::function<void(const FlowListResult&)> done);
    void RestorePager(int currentPage);
    void FetchTotals();
    void ShowBillRows(std::vector<TBillRow> rows);
    void ReloadBillPage();
    // The row comes by reference. If it belongs to a list that a reload replaces, it dangles
    // afterwards, so copy what is needed before reloading.
    void ReprintRow(const TBillRow& row);
    void CheckOrRefundRow(const TBillRow& row);

    ParaSetServices services_;
    // A reference, so the settings object must outlive the window. Members are initialised in
    // declaration order, which makes services_ ready before this one.
    TReVavPara& para_;
    std::vector<Page> pages_;
    std::string shownOcrRegion_;
    std::string billBegin_;
    std::string billEnd_;
    std::string billFilter_;
    QString pagerName_;
    // Plain bools, not atomics: read and write them on the UI thread, and let a worker hand its
    // result back to that thread first.
    bool requestRunning_ = false;
    bool actionRunning_ = false;
    int totalsGeneration_ = 0;
    QPoint dragOffset_;
    bool dragging_ = false;
};

}  // namespace tillora
