// The bill page: query, paging, totals, export, reprint, check and refund.
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QTimeEdit>
#include <algorithm>

#include "payclient/pay_marker.h"
#include "payment/off_ui_thread.h"
#include "payment/payment_code.h"
#include "settings_ui/bill_csv.h"
#include "settings_ui/bill_grid.h"
#include "settings_ui/bill_journal.h"
#include "settings_ui/bill_pager.h"
#include "settings_ui/bill_range.h"
#include "settings_ui/bill_rules.h"
#include "settings_ui/bill_totals.h"
#include "settings_ui/day_slip.h"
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

// Carries the status and the rows together from the worker to the UI thread. Rows may be present
// although the status is a failure.
struct PageReply {
    FlowListResult result;
    std::vector<BillRow> rows;
};

// The layout must stay as it is, because BtnDaySlipClick appends a time of day to it to form its
// range.
std::string DateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

// The moment a query starts: the end of the range it reads.
std::string NowText() {
    return QDateTime::currentDateTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

std::string TimeText(const QTimeEdit& edit) {
    return edit.time().toString(QStringLiteral("HH:mm")).toStdString();
}

// The chrono month and day convert explicitly to unsigned only, hence the two casts.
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

// Only fills the fields, from 00:00 of the first day to 23:59 of the last; nothing is read until a
// query button is pressed.
void SettingsWindow::QuickRangeClick(QuickRange range) {
    const DateRange dates = QuickRangeDates(range, FromQDate(QDate::currentDate()));
    eBDate->setDate(ToQDate(dates.begin));
    eEDate->setDate(ToQDate(dates.end));
    BTime->setTime(QTime(0, 0));
    ETime->setTime(QTime(23, 59));
}

// Looked up by name on each call, since a new query builds the bar again and a kept pointer could
// go stale. Null until the first query has built one.
GridPager* SettingsWindow::Pager() const {
    return pagerName_.isEmpty() ? nullptr : findChild<GridPager*>(pagerName_);
}

// One request at a time: the controls that start one rest until it ends.
bool SettingsWindow::BeginRequest() {
    // A false return has changed nothing, and the caller must then give up. After true, EndRequest
    // has to follow, or the page stays locked. The flag needs no lock because only the UI thread
    // uses it.
    if (requestRunning_) return false;
    requestRunning_ = true;
    LbBusy->show();
    setCursor(Qt::BusyCursor);
    for (QWidget* control :
         std::initializer_list<QWidget*>{BtnSaaSMain, BtnExport, BtnDaySlip, BtnLogIn}) {
        control->setEnabled(false);
    }
    if (GridPager* pager = Pager()) pager->SetControlsEnabled(false);
    return true;
}

// Reply handlers call this first, so what follows, such as a message or another request, finds the
// page free. It must enable the same controls that BeginRequest disabled.
void SettingsWindow::EndRequest() {
    requestRunning_ = false;
    LbBusy->hide();
    unsetCursor();
    for (QWidget* control :
         std::initializer_list<QWidget*>{BtnSaaSMain, BtnExport, BtnDaySlip, BtnLogIn}) {
        control->setEnabled(true);
    }
    // The bar is restored through its current page instead of being enabled as a whole, so buttons
    // that lead nowhere from that page can stay off.
    if (GridPager* pager = Pager()) RestorePager(pager->CurrentPage());
}

void SettingsWindow::ShowBillRows(std::vector<BillRow> rows) {
    dgPayHis->Table().SetRows(std::move(rows));
}

// Fetches one page of the remembered range off the UI thread, shows its rows
// (also those read before a failure) and hands the reply on.
void SettingsWindow::FetchBillPage(int pageIndex, std::function<void(const FlowListResult&)> done) {
    // When another request is running, `done` is never called.
    if (!BeginRequest()) return;
    // The worker gets copies of the function, user id and range, so it touches no widget and no
    // member, and later changes to the settings cannot reach it.
    RunOffUiThread<PageReply>(
        this,
        [fetch = services_.getFlowList, userId = para_.UserId, begin = billBegin_, end = billEnd_,
         folder = PayFolderPath(), pageIndex] {
            PageReply reply;
            reply.result = fetch(reply.rows, userId, begin, end, pageIndex, kBillPageSize);
            AddJournalDetails(reply.rows, folder, begin, end);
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
    // The counts are read back from the bar itself, so a caller has to know only the page. Without
    // a bar nothing happens.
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
    // The range and filter are kept in members, so paging, totals and reloads go on with the
    // queried values even when the fields have been changed since.
    billBegin_ = RangeBeginText(DateText(eBDate->date()), TimeText(*BTime));
    billEnd_ = SnapshotEnd(RangeEndText(DateText(eEDate->date()), TimeText(*ETime)), NowText());
    billFilter_ = eBillType->Key();
    // These two channels are filtered here from the whole range; other keys are paged by the
    // server.
    pagedHere_ = billFilter_ == "1" || billFilter_ == "2";
    if (pagedHere_) {
        QueryFilteredRange(1);
        return;
    }
    // Requests count pages from 0 but the bar counts from 1, so page 3 of the bar is index 2.
    FetchBillPage(0, [this](const FlowListResult& result) {
        std::string status = result.status;
        // RangeCountProblem replaces "OK" with its own answer, where an empty text means no
        // objection. That is why both "" and "OK" pass the next test.
        if (status == "OK") status = RangeCountProblem(result.total);
        if (!status.empty() && status != "OK") {
            // FetchBillPage has already shown the rows by now. They are taken away when the count
            // is refused, but rows read before a failed fetch stay.
            if (result.status == "OK") ShowBillRows({});
            services_.showInfo(QString::fromStdString(status));
            return;
        }
        pagerName_ = BuildGridPager(*this, *dgPayHis, kBillPageSize, result.total, 0,
                                    [this](QWidget* control) { GridPagerClick(control); });
        FetchTotals();
    });
}

// Reads the whole range, keeps the rows of the chosen channel and shows
// page `currentPage` of them (the last one when fewer are left).
void SettingsWindow::QueryFilteredRange(int currentPage) {
    if (!BeginRequest()) return;
    // Makes the reply of a FetchTotals still running out of date, so it cannot overwrite the
    // totals of this query.
    ++totalsGeneration_;
    LbTotals->setText(QStringLiteral("合计：正在统计…"));
    RunOffUiThread<WholeBillRange>(
        this,
        [fetch = services_.getFlowList, userId = para_.UserId, begin = billBegin_, end = billEnd_,
         folder = PayFolderPath()] { return ReadBillRange(fetch, userId, begin, end, folder); },
        [this, currentPage](WholeBillRange range) {
            EndRequest();
            if (range.status != "OK") {
                // A partly read range would give wrong counts and totals, so its rows are not
                // shown at all.
                filteredRows_.clear();
                ShowBillRows({});
                LbTotals->setText(QStringLiteral("合计：") + QString::fromStdString(range.status));
                services_.showInfo(QString::fromStdString(range.status));
                return;
            }
            filteredRows_ = FilterBills(range.rows, billFilter_);
            const int records = static_cast<int>(filteredRows_.size());
            pagerName_ = BuildGridPager(*this, *dgPayHis, kBillPageSize, records, 0,
                                        [this](QWidget* control) { GridPagerClick(control); });
            // A reload after a refund may find fewer rows: if page 3 is gone, page 2 is shown. The
            // inner max keeps the upper bound at 1 or more, because std::clamp is undefined when
            // it lies below the lower one.
            const int page =
                std::clamp(currentPage, 1, std::max(1, PagerPageCount(records, kBillPageSize)));
            RestorePager(page);
            ShowFilteredPage(page);
            ShowTotals(filteredRows_);
        });
}

void SettingsWindow::ShowFilteredPage(int page) {
    // With a page size of 10, page 3 of 25 rows starts at 20 and ends at min(30, 25) = 25, giving
    // five rows. A start at or past the end gives an empty table.
    const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0)) * kBillPageSize;
    const std::size_t last = std::min(first + kBillPageSize, filteredRows_.size());
    ShowBillRows(first < last ? std::vector<BillRow>(filteredRows_.begin() + first,
                                                     filteredRows_.begin() + last)
                              : std::vector<BillRow>{});
}

void SettingsWindow::ShowTotals(const std::vector<BillRow>& rows) {
    LbTotals->setText(QString::fromStdString(BillTotalsText(BillTotalsOf(rows))));
}

// Works out from the clicked control's object name which bar and grid it belongs to, and ignores
// the click if either is not found.
void SettingsWindow::GridPagerClick(QWidget* sender) {
    const auto name = ParsePagerControlName(sender->objectName().toStdString());
    if (!name) return;
    auto* pager = findChild<GridPager*>(QString::fromStdString(name->barName));
    if (!pager || !findChild<QWidget*>(QString::fromStdString(name->gridName))) return;
    const auto page = PagerTargetPage(name->kind, pager->CurrentPage(), pager->PageCount(),
                                      pager->Pages()->Key());
    // An empty page means the click leads nowhere.
    if (!page || requestRunning_) return;
    // The rows are already in memory, so turning the page needs no request and cannot fail.
    if (pagedHere_) {
        const int target = std::clamp(*page, 1, std::max(1, pager->PageCount()));
        ShowFilteredPage(target);
        RestorePager(target);
        return;
    }
    // The bar moves to the target only after a successful reply; on failure it stays at the page
    // EndRequest restored.
    FetchBillPage(*page - 1, [this, target = *page](const FlowListResult& result) {
        if (result.status == "OK") {
            RestorePager(target);
        } else {
            services_.showError(QString::fromStdString(result.status));
        }
    });
}

// Reads the remembered range again at the current page, after a check or refund may have changed a
// bill's state. Without a bar there has been no query to repeat.
void SettingsWindow::ReloadBillPage() {
    GridPager* pager = Pager();
    if (!pager || requestRunning_) return;
    if (pagedHere_) {
        QueryFilteredRange(pager->CurrentPage());
        return;
    }
    FetchBillPage(pager->CurrentPage() - 1, [this](const FlowListResult&) { FetchTotals(); });
}

// The totals of the whole queried range; a later query's totals win.
void SettingsWindow::FetchTotals() {
    // Takes no part in BeginRequest, so the user can turn pages while the totals are being read.
    // Should a first run hold number 4 and a later one number 5, the first reply no longer matches
    // the counter and is dropped.
    const int generation = ++totalsGeneration_;
    LbTotals->setText(QStringLiteral("合计：正在统计…"));
    RunOffUiThread<WholeBillRange>(
        this,
        [fetch = services_.getFlowList, userId = para_.UserId, begin = billBegin_, end = billEnd_,
         folder = PayFolderPath()] { return ReadBillRange(fetch, userId, begin, end, folder); },
        [this, generation](WholeBillRange range) {
            if (generation != totalsGeneration_) return;
            if (range.status == "OK") {
                ShowTotals(range.rows);
            } else {
                LbTotals->setText(QStringLiteral("合计：") + QString::fromStdString(range.status));
            }
        });
}

// Takes its range from the date fields, so no query has to come before it.
void SettingsWindow::BtnExportClick() {
    if (para_.LoginUserId.empty()) {
        services_.showInfo(QString::fromUtf8(kNotLoggedInText));
        return;
    }
    if (requestRunning_ || !services_.askExportFile) return;
    const std::string begin = RangeBeginText(DateText(eBDate->date()), TimeText(*BTime));
    // The end is fixed before the file dialog opens, so the time spent choosing a file does not
    // extend the range.
    const std::string end =
        SnapshotEnd(RangeEndText(DateText(eEDate->date()), TimeText(*ETime)), NowText());
    const QString suggested =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QString::fromStdString(BillsCsvFileName(begin, end)));
    const QString file = services_.askExportFile(this, suggested);
    // An empty name means no file was chosen, and it is tested first so that cancelling does not
    // lock the page. BeginRequest checks again because a request may have started while the dialog
    // was open.
    if (file.isEmpty() || !BeginRequest()) return;
    RunOffUiThread<std::string>(
        this,
        [fetch = services_.getFlowList, userId = para_.UserId, begin, end, folder = PayFolderPath(),
         path = file.toStdString()] {
            // Reading, converting and writing stop at the first failure. The one text returned is
            // either that failure or the number of exported bills, and the handler shows it in the
            // same way.
            const WholeBillRange range = ReadBillRange(fetch, userId, begin, end, folder);
            if (range.status != "OK") return range.status;
            const BillsCsvResult csv = BillsCsv(range.rows);
            if (csv.status != "OK") return csv.status;
            const std::string status = WriteFileDurably(path, csv.text);
            return status == "OK" ? "已导出 " + std::to_string(range.rows.size()) + " 条账单"
                                  : status;
        },
        [this](std::string message) {
            EndRequest();
            services_.showInfo(QString::fromStdString(message));
        });
}

void SettingsWindow::BtnDaySlipClick() {
    if (para_.LoginUserId.empty()) {
        services_.showInfo(QString::fromUtf8(kNotLoggedInText));
        return;
    }
    if (requestRunning_ || !BeginRequest()) return;
    // The controls are read here on the UI thread. A single `now` serves both the end of the range
    // and the slip, so the two agree.
    const std::string day = DateText(eBDate->date());
    const std::string now = NowText();
    RunOffUiThread<DaySlip>(
        this,
        [fetch = services_.getFlowList, userId = para_.UserId, day, now, folder = PayFolderPath(),
         store = para_.StoreName] {
            // The slip covers the begin date as a whole day; the time fields and the end date play
            // no part.
            const std::string begin = day + " 00:00:00";
            const std::string end = SnapshotEnd(day + " 23:59:59", now);
            const WholeBillRange range = ReadBillRange(fetch, userId, begin, end, folder);
            if (range.status != "OK") return DaySlip{range.status, {}};
            return BuildDaySlip(range.rows, day, store, now);
        },
        [this](DaySlip slip) {
            EndRequest();
            // Printing stays on the UI thread: Qt's printing is not thread-safe.
            const std::string status =
                slip.status == "OK" ? services_.printLines(slip.lines, para_) : slip.status;
            // One path reports both a failed read and a failed print; a printed slip gives no
            // message.
            if (status != "OK") services_.showError(QString::fromStdString(status));
        });
}

void SettingsWindow::dgPayHisCellClick(int row, int column) {
    const auto& rows = dgPayHis->Table().Rows();
    if (row < 0 || row >= static_cast<int>(rows.size()) || requestRunning_ || actionRunning_)
        return;
    // A copy, because an action can reload the page, which replaces the table's rows and would
    // leave a reference dangling.
    const BillRow bill = rows[static_cast<std::size_t>(row)];
    if (!BillRowActs(bill)) return;
    // Drops further clicks that arrive while an action waits on a question or a payment. A reload
    // that the action starts ends later, and until then requestRunning_ blocks clicks instead.
    actionRunning_ = true;
    if (column == BillTable::doPrint) ReprintRow(bill);
    if (column == BillTable::doReturn) CheckOrRefundRow(bill);
    actionRunning_ = false;
}

void SettingsWindow::ReprintRow(const BillRow& row) {
    const std::string status = services_.printReceipt(ReprintLines(row), para_);
    if (status != "OK") services_.showError(QString::fromStdString(status));
}

// The row's state selects the action: an open payment is checked with "CheckPay", a paid one is
// refunded with "ClearPay", and a closed one only gets a message. The amount and order number are
// held in locals, so the row itself stays as it was.
void SettingsWindow::CheckOrRefundRow(const BillRow& row) {
    std::string payType;
    PayTypeForChannel(BillPayKind(row.iStatus), para_.NetPay, payType);
    std::string amount = PlainAmountText(row.PayAmt);
    std::string orderNo = row.OutTradeNo;
    switch (BillActionFor(row.iStatus)) {
        case BillAction::Check:
            if (services_.collectPayment(payType, "CheckPay", "", amount, orderNo)) {
                services_.showInfo(QString::fromUtf8(kCheckedText));
                // The bill's state may have changed with the check, so the list is read again
                // instead of editing the row here.
                ReloadBillPage();
            }
            return;
        case BillAction::Closed:
            services_.showError(QString::fromUtf8(kClosedText));
            return;
        case BillAction::Refund:
            // Nothing is sent before the user agrees; a refusal leaves bill and list as they are.
            if (!services_.confirm(QString::fromStdString(RefundQuestion(row)))) return;
            if (services_.collectPayment(payType, "ClearPay", "", amount, orderNo)) {
                services_.showInfo(QString::fromUtf8(kRefundedText));
                ReloadBillPage();
            }
            return;
    }
}

}  // namespace tillora
