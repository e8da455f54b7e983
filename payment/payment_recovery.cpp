#include "payment/payment_recovery.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "payclient/pay_journal.h"
#include "payclient/pay_lock.h"
#include "payclient/pay_marker.h"
#include "payclient/receipt_amount.h"
#include "payment/check_payment.h"
#include "payment/payment_code.h"
#include "util/amount_text.h"
#include "util/app_path.h"
#include "util/file_path.h"
#include "util/file_read.h"
#include "util/log.h"

namespace tillora {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarkerPrefix = "BarcodePay_";
constexpr std::string_view kMarkerSuffix = ".process";

std::string LineValue(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with(name + "=")) return line.substr(name.size() + 1);
    }
    return {};
}

// The marker's name is the prefix, the user number, the order number, "+",
// the marker tag, "+" and the suffix; the content's "dogno" (lower-cased)
// tells where the user number ends.
bool ReadMarker(const fs::path& path, UnsettledPayment& payment) {
    const std::string name = PathText(path.filename());
    if (!name.starts_with(kMarkerPrefix) || !name.ends_with(kMarkerSuffix)) return false;
    std::string text;
    std::string error;
    if (!ReadSmallFile(PathText(path), kPayFileLimit, text, error)) return false;
    if (LineValue(text, "ActionCmd") != "BarCode") return false;
    const std::string dogno = LineValue(text, "dogno");
    const std::string body = name.substr(kMarkerPrefix.size(),
                                         name.size() - kMarkerPrefix.size() - kMarkerSuffix.size());
    const auto plus = body.find('+', dogno.size());
    if (dogno.empty() || body.size() <= dogno.size() || plus == std::string::npos) return false;
    payment.markerPath = PathText(path);
    payment.dogNo = body.substr(0, dogno.size());
    payment.outTradeNo = body.substr(dogno.size(), plus - dogno.size());
    payment.customerCode = LineValue(text, "dynamicId");
    payment.total = LineValue(text, "total");
    std::error_code ec;
    const auto written = fs::last_write_time(path, ec);
    if (ec) return false;
    payment.startedAt = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        std::chrono::file_clock::to_sys(written));
    return !payment.outTradeNo.empty();
}

bool IsTransportFailure(const std::string& status) {
    return status.starts_with("Err:");
}

// Markers whose unanswered round was logged today: a server out of reach
// for hours gives one line a marker a day, not one a round.
bool FirstUnansweredToday(const RecoveryResult& result, const Clock& clock) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    const std::tm t = LocalTime(clock.Now());
    const std::string key = std::to_string(t.tm_year) + "-" + std::to_string(t.tm_yday) + " " +
                            result.payment.markerPath;
    const std::lock_guard lock(mutex);
    return logged.insert(key).second;
}

// A log that cannot be written never stops a round: the outcome is settled
// and reported all the same.
void LogOutcome(const RecoveryResult& result, const Clock& clock) {
    if (result.outcome == RecoveryOutcome::Unknown && !FirstUnansweredToday(result, clock)) return;
    std::string line = "未确认交易 " + result.payment.outTradeNo + " (" +
                       PaymentTimeText(result.payment) + ", " + result.payment.total +
                       " 元): " + RecoveryOutcomeText(result.outcome);
    if (result.outcome == RecoveryOutcome::Paid) {
        line += " 金额 " + result.amount + " 实收 " + result.received;
    }
    if (!result.detail.empty()) line += " (" + result.detail + ")";
    TryWriteLog(line, clock);
}

void AddDetail(RecoveryResult& result, const std::string& text) {
    if (text.empty()) return;
    result.detail += (result.detail.empty() ? "" : "；") + text;
}

// Journals the outcome and lets the marker go; a journal that cannot be
// written keeps the marker, and the payment stays unsettled.
void SettleOutcome(RecoveryResult& result, const std::string& payType,
                   const std::string& serverTradeNo, const Clock& clock) {
    const char* outcome = result.outcome == RecoveryOutcome::Paid        ? kSettledPaid
                          : result.outcome == RecoveryOutcome::Cancelled ? kSettledCancelled
                                                                         : kSettledNeverReached;
    const UnsettledPayment& p = result.payment;
    const std::string settled = SettlePaidMarker(
        p.markerPath,
        {payType, p.dogNo, p.outTradeNo, serverTradeNo, p.total, result.received, outcome, ""},
        clock);
    if (settled == "OK") return;
    AddDetail(result, RecoveryOutcomeText(result.outcome) + "，但" + settled);
    result.outcome = RecoveryOutcome::Unknown;
}

}  // namespace

std::vector<UnsettledPayment> ListUnsettledPayments() {
    std::vector<UnsettledPayment> payments;
    std::error_code ec;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(FilePath(GetAppPath() + "OnlinePay"), ec)) {
        UnsettledPayment payment;
        // Links, FIFOs and devices are no markers of this desk's.
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec) &&
            ReadMarker(entry.path(), payment)) {
            payments.push_back(std::move(payment));
        }
    }
    std::sort(payments.begin(), payments.end(),
              [](const auto& a, const auto& b) { return a.startedAt < b.startedAt; });
    return payments;
}

RecoveryResult RecoverPayment(const UnsettledPayment& payment, const RecoveryOptions& options,
                              PaySteps& steps, const Clock& clock) {
    RecoveryResult result;
    result.payment = payment;
    const auto age = clock.Now() - payment.startedAt;
    if (age < options.minAge || IsPaymentRunning(payment.markerPath)) {
        result.outcome = RecoveryOutcome::Skipped;
        return result;
    }
    std::string lockError;
    const PaymentLock lock = LockPayment(payment.markerPath, lockError);
    if (!lock) {
        result.detail = lockError;
        return result;
    }
    // The marker may have gone while the lock was being taken.
    if (!fs::exists(FilePath(payment.markerPath))) {
        result.outcome = RecoveryOutcome::Skipped;
        return result;
    }
    // The endpoint the payment went to, whatever the channel setting says now.
    const std::optional<PayMarkerInfo> info = ReadPayMarkerInfo(payment.markerPath);
    std::string payType = info ? info->payType : std::string();
    if (payType.empty()) {
        PayTypeForChannel(ClassifyPaymentCode(payment.customerCode), options.netPay, payType);
    }
    if (payType.empty()) {
        result.detail = "无法确定收款通道";
        return result;
    }
    const PayEndpoints urls = BuildPayUrlDef("");
    // The order is named by the server's number once a reply gave it,
    // otherwise by its BarCode cuid, as the runner does after a lost reply.
    std::string tradeNo = info ? info->serverTradeNo : std::string();
    const auto query = [&] {
        return steps.Query(urls, payType, payment.dogNo, options.posNo, payment.outTradeNo, true,
                           tradeNo);
    };
    // A paid flag settles it as paid even when a later field of the reply
    // failed (a Total_fee that is no number): the money has moved.
    const auto paid = [&](const PayQueryResult& reply) {
        result.outcome = RecoveryOutcome::Paid;
        result.amount = reply.totalFee;
        result.received = NormaliseReceiptAmount(reply.receiptAmount, payment.total);
        if (NormaliseAmountText(reply.totalFee) != NormaliseAmountText(payment.total) ||
            !NormaliseAmountText(reply.totalFee)) {
            result.detail =
                "金额不符：请求 " + payment.total + " 元，服务器 " + reply.totalFee + " 元";
        }
        if (reply.status != "OK") AddDetail(result, reply.status);
    };

    const PayQueryResult first = query();
    if (IsPaidFlag(first.paid)) {
        paid(first);
    } else if (IsTransportFailure(first.status)) {
        result.detail = first.status;
    } else {
        const std::string cancel =
            steps.Cancel(urls, payType, payment.dogNo, payment.outTradeNo, tradeNo);
        if (cancel == "OK") {
            result.outcome = RecoveryOutcome::Cancelled;
        } else {
            // Refused: perhaps paid in the meantime.
            const PayQueryResult again = query();
            if (IsPaidFlag(again.paid)) {
                paid(again);
            } else if (cancel == kNoSuchTrade && again.status == kNoSuchTrade &&
                       age >= options.unknownAfter) {
                result.outcome = RecoveryOutcome::NeverReached;
            } else {
                result.detail = cancel;
            }
        }
    }
    if (result.outcome != RecoveryOutcome::Unknown) {
        SettleOutcome(result, payType, tradeNo, clock);
    }
    if (result.outcome != RecoveryOutcome::Unknown) LogOutcome(result, clock);
    return result;
}

std::vector<RecoveryResult> RecoverPayments(const RecoveryOptions& options, PaySteps& steps,
                                            const Clock& clock) {
    std::vector<RecoveryResult> results;
    const auto deadline = std::chrono::steady_clock::now() + options.roundLimit;
    bool serverUnreachable = false;
    for (const UnsettledPayment& payment : ListUnsettledPayments()) {
        // Past the round's time, or with the server out of reach, the rest
        // waits for the next round instead of holding this one.
        if (serverUnreachable || std::chrono::steady_clock::now() >= deadline) {
            RecoveryResult later;
            later.payment = payment;
            later.detail =
                serverUnreachable ? "服务器无法连接，下轮再试" : "本轮时间已到，下轮再试";
            results.push_back(later);
            continue;
        }
        results.push_back(RecoverPayment(payment, options, steps, clock));
        if (results.back().outcome == RecoveryOutcome::Unknown) {
            LogOutcome(results.back(), clock);
            serverUnreachable = IsTransportFailure(results.back().detail);
        }
    }
    return results;
}

std::vector<SettledPayment> JournalledPaidPayments(const Clock& clock) {
    constexpr int kDays = 7;
    std::vector<SettledPayment> paid;
    std::set<std::string> seen;
    for (SettledPayment& p : ReadSettledPayments(clock, kDays)) {
        if (p.outcome != kSettledPaid || !seen.insert(p.dogNo + "\t" + p.outTradeNo).second) {
            continue;
        }
        paid.push_back(std::move(p));
    }
    return paid;
}

std::string RecoveryOutcomeText(RecoveryOutcome outcome) {
    switch (outcome) {
        case RecoveryOutcome::Paid:
            return "已付款";
        case RecoveryOutcome::Cancelled:
            return "已撤销";
        case RecoveryOutcome::NeverReached:
            return "服务器无此交易";
        case RecoveryOutcome::Unknown:
            return "未确认";
        case RecoveryOutcome::Skipped:
            return "正在进行";
    }
    return {};
}

std::string PaymentTimeText(const UnsettledPayment& payment) {
    const std::tm t = LocalTime(payment.startedAt);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::vector<std::string> RecoveredReceiptRequest(const RecoveryResult& result) {
    std::string time = PaymentTimeText(result.payment);
    std::replace(time.begin(), time.end(), '-', '/');
    return {"SkTypeCn=" + PayKindName(ClassifyPaymentCode(result.payment.customerCode)),
            "SkAmount=" + result.payment.total, "SkFlowNo=" + result.payment.outTradeNo,
            "SkOperDate=" + time};
}

}  // namespace tillora
