// The bill page: query, paging, totals, export, reprint, check and refund.
#include <QDateEdit>
#include <QLabel>
#include <QTimeEdit>

#include "payment/off_ui_thread.h"
#include "payment/payment_code.h"
#include "settings_ui/bill_grid.h"
#include "settings_ui/bill_pager.h"
#include "settings_ui/bill_range.h"
#include "settings_ui/bill_rules.h"
#include "settings_ui/grid_pager.h"
#include "settings_ui/settings_controls.h"
#include "settings_ui/settings_window.h"
#include "util/file_write.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

constexpr const char* kCheckedText = "付款信息检查成功！";
constexpr const char* kRefundedText = "退款成功！";
constexpr const char* kClosedText = "已取消或已退款！";
constexpr const char* kRefundQuestion = "确定要退单吗？";

struct PageReply {
    FlowListResult result;
    std::vector<BillRow> rows;
};

std::string DateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::string TimeText(const QTimeEdit& edit) {
    return edit.time().toString(QStringLiteral("HH:mm")).toStdString();
}

QDate ToQDate(std::chrono::year_month_day day) {
    return QDate(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                 static_cast<int>(static_cast<unsigned>(day.day())));
}

std::chrono::year_month_day FromQDate(const QDate& date) {
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

}  // namespace

void SettingsWindow::SetBillDefaults() {
    QuickRangeClick(QuickRange::Today);
    eBillType->SetKey("0");
}

void SettingsWindow::QuickRangeClick(QuickRange range) {
    const DateRange dates = QuickRangeDates(range, FromQDate(QDate::currentDate()));
    eBDate->setDate(ToQDate(dates.begin));
    eEDate->setDate(ToQDate(dates.end));
    BTime->setTime(QTime(0, 0));
    ETime->setTime(QTime(23, 59));
}

GridPager* SettingsWindow::Pager() const {
    return pagerName_.isEmpty() ? nullptr : findChild<GridPager*>(pagerName_);
}

// One request at a time: the controls that start one rest until it ends.
bool SettingsWindow::BeginRequest() {
    if (requestRunning_) return false;
    requestRunning_ = true;
    LbBusy->show();
    setCursor(Qt::BusyCursor);
    for (QWidget* control : std::initializer_list<QWidget*>{BtnSaaSMain, BtnExport, BtnLogIn}) {
        control->setEnabled(false);
    }
    if (GridPager* pager = Pager()) pager->SetControlsEnabled(false);
    return true;
}

void SettingsWindow::EndRequest() {
    requestRunning_ = false;
    LbBusy->hide();
    unsetCursor();
    for (QWidget* control : std::initializer_list<QWidget*>{BtnSaaSMain, BtnExport, BtnLogIn}) {
        control->setEnabled(true);
    }
    if (GridPager* pager = Pager()) RestorePager(pager->CurrentPage());
}

void SettingsWindow::ShowBillRows(std::vector<BillRow> rows) {
    dgPayHis->Table().SetRows(FilterBills(rows, billFilter_));
}

// Fetches one page of the remembered range off the UI thread, shows its rows
// (also those read before a failure) and hands the reply on.
void SettingsWindow::FetchBillPage(int pageIndex, std::function<void(const FlowListResult&)> done) {
    if (!BeginRequest()) return;
    RunOffUiThread<PageReply>(
        this,
        [fetch = services_.getFlowList, userId = para_.UserId, begin = billBegin_, end = billEnd_,
         pageIndex] {
            PageReply reply;
            reply.result = fetch(reply.rows, userId, begin, end, pageIndex, kBillPageSize);
            return reply;
        },
        [this, done = std::move(done)](PageReply reply) {
            EndRequest();
            ShowBillRows(std::move(reply.rows));
            done(reply.result);
        });
}

// The bar with its stored counts at `currentPage`, its controls enabled as
// that page allows.
void SettingsWindow::RestorePager(int currentPage) {
    if (GridPager* pager = Pager()) {
        pager->Update(pager->RecordCountText().toInt(), pager->PageCount(), currentPage,
                      [this](QWidget* control) { GridPagerClick(control); });
    }
}

void SettingsWindow::BtnSaaSMainClick() {
    if (para_.LoginUserId.empty()) {
        services_.showInfo(QString::fromUtf8(kNotLoggedInText));
        return;
    }
    if (requestRunning_) return;
    billBegin_ = RangeBeginText(DateText(eBDate->date()), TimeText(*BTime));
    billEnd_ = RangeEndText(DateText(eEDate->date()), TimeText(*ETime));
    billFilter_ = eBillType->Key();
    FetchBillPage(0, [this](const FlowListResult& result) {
        if (result.status != "OK") {
            services_.showInfo(QString::fromStdString(result.status));
            return;
        }
        const bool filtered = billFilter_ == "1" || billFilter_ == "2";
        const int records = filtered ? dgPayHis->Table().rowCount() : result.total;
        pagerName_ = BuildGridPager(*this, *dgPayHis, kBillPageSize, records, 0,
                                    [this](QWidget* control) { GridPagerClick(control); });
        FetchTotals();
    });
}

void SettingsWindow::GridPagerClick(QWidget* sender) {
    const auto name = ParsePagerControlName(sender->objectName().toStdString());
    if (!name) return;
    auto* pager = findChild<GridPager*>(QString::fromStdString(name->barName));
    if (!pager || !findChild<QWidget*>(QString::fromStdString(name->gridName))) return;
    const auto page = PagerTargetPage(name->kind, pager->CurrentPage(), pager->PageCount(),
                                      pager->Pages()->Key());
    if (!page || requestRunning_) return;
    FetchBillPage(*page - 1, [this, target = *page](const FlowListResult& result) {
        if (result.status == "OK") {
            RestorePager(target);
        } else {
            services_.showError(QString::fromStdString(result.status));
        }
    });
}

void SettingsWindow::ReloadBillPage() {
    GridPager* pager = Pager();
    if (!pager || requestRunning_) return;
    FetchBillPage(pager->CurrentPage() - 1, [this](const FlowListResult&) { FetchTotals(); });
}

// The totals of the whole queried range; a later query's totals win.
void SettingsWindow::FetchTotals() {
    const int generation = ++totalsGeneration_;
    LbTotals->setText(QStringLiteral("合计：正在统计…"));
    RunOffUiThread<WholeBillRange>(
        this,
        [fetch = services_.getFlowList, userId = para_.UserId, begin = billBegin_, end = billEnd_] {
            return FetchWholeBillRange(fetch, userId, begin, end);
        },
        [this, generation](WholeBillRange range) {
            if (generation != totalsGeneration_) return;
            LbTotals->setText(range.status == "OK"
                                  ? QString::fromStdString(BillTotalsText(BillTotalsOf(range.rows)))
                                  : QStringLiteral("合计：") +
                                        QString::fromStdString(range.status));
        });
}

void SettingsWindow::BtnExportClick() {
    if (para_.LoginUserId.empty()) {
        services_.showInfo(QString::fromUtf8(kNotLoggedInText));
        return;
    }
    if (requestRunning_) return;
    const QString file = services_.askExportFile ? services_.askExportFile(this) : QString();
    if (file.isEmpty() || !BeginRequest()) return;
    RunOffUiThread<std::string>(
        this,
        [fetch = services_.getFlowList, userId = para_.UserId,
         begin = RangeBeginText(DateText(eBDate->date()), TimeText(*BTime)),
         end = RangeEndText(DateText(eEDate->date()), TimeText(*ETime)),
         path = file.toStdString()] {
            const WholeBillRange range = FetchWholeBillRange(fetch, userId, begin, end);
            if (range.status != "OK") return range.status;
            const std::string status = WriteFileDurably(path, BillsCsv(range.rows));
            return status == "OK" ? "已导出 " + std::to_string(range.rows.size()) + " 条账单"
                                  : status;
        },
        [this](std::string message) {
            EndRequest();
            services_.showInfo(QString::fromStdString(message));
        });
}

void SettingsWindow::dgPayHisCellClick(int row, int column) {
    const auto& rows = dgPayHis->Table().Rows();
    if (row < 0 || row >= static_cast<int>(rows.size()) || requestRunning_ || actionRunning_)
        return;
    const BillRow bill = rows[static_cast<std::size_t>(row)];
    if (!BillRowActs(bill)) return;
    actionRunning_ = true;
    if (column == BillTable::doPrint) ReprintRow(bill);
    if (column == BillTable::doReturn) CheckOrRefundRow(bill);
    actionRunning_ = false;
}

void SettingsWindow::ReprintRow(const BillRow& row) {
    const std::string status = services_.printReceipt(ReprintLines(row), para_);
    if (status != "OK") services_.showError(QString::fromStdString(status));
}

void SettingsWindow::CheckOrRefundRow(const BillRow& row) {
    std::string payType;
    PayTypeForChannel(BillPayKind(row.iStatus), para_.NetPay, payType);
    std::string amount = PlainAmountText(row.PayAmt);
    std::string orderNo = row.OutTradeNo;
    switch (BillActionFor(row.iStatus)) {
        case BillAction::Check:
            if (services_.collectPayment(payType, "CheckPay", "", amount, orderNo)) {
                services_.showInfo(QString::fromUtf8(kCheckedText));
                ReloadBillPage();
            }
            return;
        case BillAction::Closed:
            services_.showError(QString::fromUtf8(kClosedText));
            return;
        case BillAction::Refund:
            if (!services_.confirm(QString::fromUtf8(kRefundQuestion))) return;
            if (services_.collectPayment(payType, "ClearPay", "", amount, orderNo)) {
                services_.showInfo(QString::fromUtf8(kRefundedText));
                ReloadBillPage();
            }
            return;
    }
}

}  // namespace tillora
