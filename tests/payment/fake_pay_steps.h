/*
 * Provides scripted fakes for what a payment command talks to: the pay server, the pause between
 * polls and the cashier's window. A test fills in the answers, passes the objects to
 * ExecutePayCommand and then compares the recorded calls, waits and texts. The server steps share
 * one call list, so their order can be checked across different kinds of step. Nothing is cleared
 * between runs on the same object.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "payment/pay_steps.h"
#include "payment/payment_command.h"

namespace tillora {

// Pay-server steps that answer from a script and record what was asked.
class FakePaySteps : public PaySteps {
public:
    // Returned by each BarCode call and not used up, unlike the queries below.
    PayBarCodeResult barCode;
    std::deque<PayQueryResult> queries;  // answered in order; then "not paid"
    std::string serverTradeNoFromQuery = "SRV-1";
    std::string refundStatus = "OK";
    std::string cancelStatus = "OK";
    std::string settleStatus = "OK";
    std::vector<SettledPayment> settled;

    std::vector<std::string> calls;  // "BarCode", "Query", "Refund", "Cancel", "SettleMarker"
    std::vector<std::string> queryServerTradeNos;
    std::vector<std::string> payTypes;  // of every query and cancel
    std::string barCodeTotal;
    std::string refundAmount;
    std::string refundServerTradeNo;

    PayBarCodeResult BarCode(const PayEndpoints&, const std::string&, const std::string&,
                             const std::string&, const std::string&, const std::string&,
                             const std::string&, const std::string&, const std::string&,
                             const std::string& total) override {
        calls.push_back("BarCode");
        barCodeTotal = total;
        return barCode;
    }
    // serverTradeNo is read first and possibly replaced afterwards: the list keeps the number the
    // caller came with, and serverTradeNoFromQuery goes out only with a scripted reply whose paid
    // field is not empty. Once the script has run out, NotPaid is returned and the number stays,
    // so a test without queries polls up to the limit.
    PayQueryResult Query(const PayEndpoints&, const std::string& payType, const std::string&,
                         const std::string&, const std::string&, bool,
                         std::string& serverTradeNo) override {
        calls.push_back("Query");
        payTypes.push_back(payType);
        queryServerTradeNos.push_back(serverTradeNo);
        if (queries.empty()) return NotPaid();
        // Copied before pop_front, which destroys the element that front refers to.
        PayQueryResult next = queries.front();
        queries.pop_front();
        if (!next.paid.empty()) serverTradeNo = serverTradeNoFromQuery;
        return next;
    }
    std::string Refund(const PayEndpoints&, const std::string&, const std::string&,
                       const std::string&, const std::string&, const std::string& serverTradeNo,
                       const std::string& amount) override {
        calls.push_back("Refund");
        refundAmount = amount;
        refundServerTradeNo = serverTradeNo;
        return refundStatus;
    }
    std::string Cancel(const PayEndpoints&, const std::string& payType, const std::string&,
                       const std::string&, const std::string&) override {
        calls.push_back("Cancel");
        payTypes.push_back(payType);
        return cancelStatus;
    }
    // The payment is kept even if settleStatus is an error, so settled lists attempts.
    std::string SettleMarker(const std::string&, const SettledPayment& payment) override {
        calls.push_back("SettleMarker");
        settled.push_back(payment);
        return settleStatus;
    }

    // The flag is "n" here, "y" in Paid and empty in Failed, which keeps "no payment found" apart
    // from a query that itself went wrong.
    static PayQueryResult NotPaid() { return {"", "", "n", "没有查找到订单的【支付信息】！"}; }
    static PayQueryResult Paid(const std::string& total, const std::string& received) {
        return {total, received, "y", "OK"};
    }
    static PayQueryResult Failed(const std::string& status) { return {"", "", "", status}; }
};

// Records the waits instead of sleeping.
class RecordingWaiter : public PollWaiter {
public:
    std::vector<int> waits;
    void WaitMs(int ms) override { waits.push_back(ms); }
};

// Records the progress texts; answers the check dialog from a script.
class ScriptedHost : public PayCommandHost {
public:
    CheckDialogResult checkResult = CheckDialogResult::Cancelled;
    std::string checkAmount;
    std::string checkReceived;
    std::vector<std::string> progress;
    int checkDialogs = 0;
    CheckTarget lastTarget;

    void ShowProgress(const std::string& text) override { progress.push_back(text); }
    // Only a Paid answer writes the two amounts; after any other answer the caller's values stand.
    // The target is copied, so a test can still look at it after the command has ended.
    CheckDialogResult OpenCheckDialog(CheckTarget& target, std::string& amount,
                                      std::string& receivedAmount) override {
        ++checkDialogs;
        lastTarget = target;
        if (checkResult == CheckDialogResult::Paid) {
            amount = checkAmount;
            receivedAmount = checkReceived;
        }
        return checkResult;
    }
};

}  // namespace tillora
