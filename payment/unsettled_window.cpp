/*
 * Lists payments whose outcome is still open above a history of paid ones, and lets the user start
 * a recovery round. Markers and journal are read on a worker, and so is the round; the results
 * come back to `ShowPayments`, which fills both grids. Results that settled a payment are kept in
 * `settledNow_`, so their rows stay visible for the life of the window although their markers are
 * no longer listed.
 */
#include "payment/unsettled_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "payment/off_ui_thread.h"

namespace tillora {
namespace {

// Leaving out the editable flag makes the cell read-only while its text can still be selected. The
// table takes ownership of the item once it is set.
QTableWidgetItem* Cell(const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A paid result with "12.50" received and no detail reads "已付款 12.50 元"; a detail, when there is
// one, follows in full-width brackets, whatever the outcome.
std::string OutcomeCell(const RecoveryResult& result) {
    std::string text = RecoveryOutcomeText(result.outcome);
    if (result.outcome == RecoveryOutcome::Paid) text += " " + result.received + " 元";
    if (!result.detail.empty()) text += "（" + result.detail + "）";
    return text;
}

}  // namespace

// The markers are read before the journal, and braces keep that order. Recovery journals an
// outcome before it removes the marker, so a payment found paid in between may show up in both
// lists but is not missed by both.
UnsettledView ReadUnsettledView() {
    return {ListUnsettledPayments(), JournalledPaidPayments()};
}

// Only builds the widgets: both grids stay empty until `Reload`, `ShowPayments` or a round fills
// them. `recover_` is called on a worker, so it must not touch widgets.
UnsettledWindow::UnsettledWindow(RecoverRound recover, QWidget* parent)
    : QDialog(parent), recover_(std::move(recover)) {
    setWindowTitle(QStringLiteral("未确认交易"));
    resize(640, 480);
    LbInfo = new QLabel(this);
    GridPayments = new QTableWidget(0, 4, this);
    GridPayments->setHorizontalHeaderLabels({QStringLiteral("订单号"), QStringLiteral("时间"),
                                             QStringLiteral("金额"), QStringLiteral("结果")});
    GridPayments->horizontalHeader()->setStretchLastSection(true);
    GridPayments->verticalHeader()->hide();
    LbHistory = new QLabel(QStringLiteral("最近七天已付款的交易（付款记录）："), this);
    GridHistory = new QTableWidget(0, 4, this);
    GridHistory->setHorizontalHeaderLabels({QStringLiteral("订单号"), QStringLiteral("时间"),
                                            QStringLiteral("金额"), QStringLiteral("实收")});
    GridHistory->horizontalHeader()->setStretchLastSection(true);
    GridHistory->verticalHeader()->hide();
    BtnRecover = new QPushButton(QStringLiteral("立即结算(&R)"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnRecover);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LbInfo);
    layout->addWidget(GridPayments);
    layout->addWidget(LbHistory);
    layout->addWidget(GridHistory);
    layout->addLayout(buttons);
    connect(BtnRecover, &QPushButton::clicked, this, &UnsettledWindow::BtnRecoverClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void UnsettledWindow::Reload(const std::vector<RecoveryResult>& lastResults) {
    LbInfo->setText(QStringLiteral("正在读取未确认的交易..."));
    // The results are captured by value because the callback can run after the caller's vector is
    // gone.
    RunOffUiThread<UnsettledView>(this, ReadUnsettledView, [this, lastResults](UnsettledView view) {
        ShowPayments(lastResults, view);
    });
}

void UnsettledWindow::ShowPayments(const std::vector<RecoveryResult>& lastResults,
                                   const UnsettledView& view) {
    // Open markers first, then what was settled since the window opened.
    std::vector<RecoveryResult> rows;
    // Results are matched to markers by path. A marker without a result keeps the default
    // `Unknown` outcome; if several results name the same marker, the last one wins.
    for (const UnsettledPayment& payment : view.open) {
        RecoveryResult row;
        row.payment = payment;
        for (const RecoveryResult& last : lastResults) {
            if (last.payment.markerPath == payment.markerPath) row = last;
        }
        rows.push_back(row);
    }
    // Counted before the settled rows are appended, so the label speaks of open markers only:
    // three markers and two settled payments give five rows and the number 3.
    const auto open = rows.size();
    // `Unknown` and `Skipped` leave the marker in place, so those payments already have a row
    // above. Each call appends to `settledNow_` without looking for duplicates, so the results of
    // one round should be passed in only once.
    for (const RecoveryResult& last : lastResults) {
        const bool settled =
            last.outcome != RecoveryOutcome::Unknown && last.outcome != RecoveryOutcome::Skipped;
        if (settled) settledNow_.push_back(last);
    }
    rows.insert(rows.end(), settledNow_.begin(), settledNow_.end());
    GridPayments->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const RecoveryResult& row = rows[static_cast<std::size_t>(i)];
        GridPayments->setItem(i, 0, Cell(row.payment.outTradeNo));
        GridPayments->setItem(i, 1, Cell(PaymentTimeText(row.payment)));
        GridPayments->setItem(i, 2, Cell(row.payment.total));
        GridPayments->setItem(i, 3, Cell(OutcomeCell(row)));
    }
    GridPayments->resizeColumnsToContents();
    LbInfo->setText(open == 0 ? QStringLiteral("没有未确认的交易。")
                              : QStringLiteral("有 %1 笔交易的结果尚未确认。").arg(open));
    GridHistory->setRowCount(static_cast<int>(view.paid.size()));
    for (int i = 0; i < static_cast<int>(view.paid.size()); ++i) {
        const SettledPayment& paid = view.paid[static_cast<std::size_t>(i)];
        GridHistory->setItem(i, 0, Cell(paid.outTradeNo));
        GridHistory->setItem(i, 1, Cell(paid.time));
        GridHistory->setItem(i, 2, Cell(paid.amount));
        GridHistory->setItem(i, 3, Cell(paid.receivedAmount));
    }
    GridHistory->resizeColumnsToContents();
    emit Shown();
}

// The button stays disabled until the round's callback has run, so a second click cannot start an
// overlapping round.
void UnsettledWindow::BtnRecoverClick() {
    BtnRecover->setEnabled(false);
    LbInfo->setText(QStringLiteral("正在向服务器确认交易结果..."));
    using Round = std::pair<std::vector<RecoveryResult>, UnsettledView>;
    RunOffUiThread<Round>(
        this,
        [recover = recover_] {
            std::vector<RecoveryResult> results = recover();
            // The view is read after the round, so markers the round removed no longer count as
            // open.
            return Round{std::move(results), ReadUnsettledView()};
        },
        [this](Round round) {
            // Stored before `ShowPayments` emits `Shown`, so a slot on that signal already gets
            // this round from `LastRound`.
            lastRound_ = round.first;
            ShowPayments(round.first, round.second);
            BtnRecover->setEnabled(true);
            // Reports the markers still on disk, which includes skipped payments and any marker
            // that appeared during the round.
            emit RoundFinished(static_cast<int>(round.second.open.size()));
        });
}

}  // namespace tillora
