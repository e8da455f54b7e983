// The three payment dialogs driven like a cashier would, against the real
// tillora-sandbox (outcome chosen by the code's last four digits).
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <ctime>
#include <deque>
#include <filesystem>
#include <semaphore>

#include "app/app_data.h"
#include "config/service_config.h"
#include "modal_script.h"
#include "payclient/pay_marker.h"
#include "payment/customer_code_dialog.h"
#include "payment/payment_progress_dialog.h"
#include "sandbox_process.h"
#include "ui/message_dialog.h"
#include "util/app_path.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

constexpr const char* kDogNo = "10001";

// Polling waits recorded, not slept.
class NoWait : public PollWaiter {
public:
    std::vector<int> waits;
    void WaitMs(int ms) override { waits.push_back(ms); }
};

// Holds the worker in each wait until the UI thread lets it go.
class GateWaiter : public PollWaiter {
public:
    std::counting_semaphore<16> gate{0};
    std::atomic<int> waiting{0};
    void WaitMs(int) override {
        ++waiting;
        gate.acquire();
    }
};

class PaymentDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox_.error().empty()) << sandbox_.error();
        sandbox_.SetService("pay", "ConnectTimeoutMs", "3000");
        sandbox_.SetService("pay", "ReadTimeoutMs", "3000");
        SetAppPath(sandbox_.appDir());
        ReloadCurrentServiceConfig();
        ASSERT_EQ(CurrentServiceConfig().status, "OK");
        dm_.SettingsRecord.UserId = kDogNo;
        dm_.SettingsRecord.StoreName = "测试小店";
        dm_.SettingsRecord.NetPay = "G";
        dm_.SettingsRecord.NetPaySound = "N";
        dm_.SettingsRecord.SkAutoPrtBill = "N";
        dm_.SetPollWaiter(waiter_);
    }

    // Opens the customer-code dialog for the amount while `script` answers.
    int Collect(const std::string& amount, std::function<void(QWidget&)> script) {
        test::ModalScript answers(std::move(script));
        const int result = dm_.ShowCustomerCodeDialog(amount);
        EXPECT_FALSE(answers.stuck);
        return result;
    }

    static void Scan(QWidget& dialog, const QString& code) {
        auto& barCode = static_cast<CustomerCodeDialog&>(dialog);
        QTest::keyClicks(barCode.CodeEdit, code);
        QTest::keyClick(barCode.CodeEdit, Qt::Key_Return);
    }

    static void Esc(QWidget& dialog) {
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape);
    }

    int Count(const std::string& what) const {
        const std::string log = sandbox_.Log();
        int n = 0;
        for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }

    // In-flight markers; OnlinePay also keeps the journal and order-number state.
    int Markers() const {
        int count = 0;
        std::error_code ec;
        for (const auto& entry :
             std::filesystem::directory_iterator(sandbox_.appDir() + "OnlinePay", ec)) {
            if (entry.path().extension() == ".process") ++count;
        }
        return count;
    }

    test::SandboxProcess sandbox_;
    AppData dm_;
    std::shared_ptr<NoWait> waiter_ = std::make_shared<NoWait>();
    std::vector<std::string> shown_;  // texts of ShowInfoMessage and system boxes
};

// Records a message box's text and answers it (OK unless `confirm` is false).
bool AnswerMessage(QWidget& modal, std::vector<std::string>& shown, bool confirm = true) {
    if (auto* box = qobject_cast<MessageDialog*>(&modal)) {
        shown.push_back(box->LbInfo->text().toStdString());
        (confirm ? box->BtnOk : box->BtnCancel)->click();
        return true;
    }
    if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
        shown.push_back(box->text().toStdString());
        const auto role = confirm ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) == role) {
                button->click();
                return true;
            }
        }
        box->reject();
        return true;
    }
    return false;
}

TEST_F(PaymentDialogs, PaidAtOnceClosesWithOne) {
    int progressShown = 0;
    const int result = Collect("12.50", [&](QWidget& modal) {
        if (qobject_cast<PaymentProgressDialog*>(&modal)) ++progressShown;
        if (auto* barCode = qobject_cast<CustomerCodeDialog*>(&modal)) {
            EXPECT_EQ(barCode->AmountLabel->text(), "12.50");
            Scan(modal, "134567890123450000");
        }
        AnswerMessage(modal, shown_);
    });
    EXPECT_EQ(result, CustomerCodeDialog::kModalPaid);
    EXPECT_EQ(progressShown, 1);
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(Count("BarCode"), 1);
    EXPECT_EQ(Count("Query2"), 0);
    EXPECT_EQ(Markers(), 0);
}

TEST_F(PaymentDialogs, RefusedShowsTheServerMessageAndEscNeedsAnEmptyField) {
    std::deque<std::function<void(CustomerCodeDialog&)>> steps = {
        [&](CustomerCodeDialog& d) { Scan(d, "134567890123454000"); },
        [&](CustomerCodeDialog& d) {
            // After the refusal the field is empty and has the focus, so the
            // customer's refreshed code is not appended to the refused one.
            // This step may come while the failed collection is still
            // returning: it acts once the field has been emptied.
            auto* poll = new QTimer(&d);
            QObject::connect(poll, &QTimer::timeout, &d, [&d, poll] {
                if (!d.CodeEdit->text().isEmpty()) return;
                poll->stop();
                EXPECT_EQ(d.focusWidget(), d.CodeEdit);
                QTest::keyClicks(d.CodeEdit, "13");
                Esc(d);  // with text in the field Esc does nothing
                EXPECT_TRUE(d.isVisible());
                d.CodeEdit->clear();
                Esc(d);
            });
            poll->start(5);
        },
    };
    const int result = Collect("3.00", [&](QWidget& modal) {
        if (auto* d = qobject_cast<CustomerCodeDialog*>(&modal); d && !steps.empty()) {
            auto step = steps.front();
            steps.pop_front();
            step(*d);
        }
        AnswerMessage(modal, shown_);
    });
    EXPECT_EQ(result, CustomerCodeDialog::kModalCancel);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], "SvrErr:付款码已失效，请顾客刷新付款码后重试");
    EXPECT_EQ(Count("Query2"), 0);
    EXPECT_EQ(Markers(), 0);
}

TEST_F(PaymentDialogs, UnrecognisedCodeEmptiesTheFieldWithoutARequest) {
    bool scanned = false;
    const int result = Collect("3.00", [&](QWidget& modal) {
        auto* d = qobject_cast<CustomerCodeDialog*>(&modal);
        if (!d) return;
        Scan(*d, "13456789012345678");  // 17 characters
        EXPECT_TRUE(d->CodeEdit->text().isEmpty());
        EXPECT_TRUE(d->isVisible());
        scanned = true;
        QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
    });
    EXPECT_TRUE(scanned);
    EXPECT_EQ(result, CustomerCodeDialog::kModalCancel);
    EXPECT_EQ(Count("BarCode"), 0);
}

TEST_F(PaymentDialogs, PaidAtTheThirdQueryWhileTheDialogStaysResponsive) {
    auto gate = std::make_shared<GateWaiter>();
    dm_.SetPollWaiter(gate);
    std::vector<QString> seen;
    // The worker is held in each wait until the UI thread, still turning its
    // event loop, has painted the pass's text and refused an Esc.
    QTimer observer;
    QObject::connect(&observer, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<PaymentProgressDialog*>(QApplication::activeModalWidget());
        if (!progress || gate->waiting.load() == 0) return;
        const QString text = progress->InfoLabel->text();
        if (!seen.empty() && seen.back() == text) return;
        seen.push_back(text);
        QTest::keyClick(progress, Qt::Key_Escape);
        EXPECT_TRUE(progress->isVisible());
        progress->repaint();
        --gate->waiting;
        gate->gate.release();
    });
    observer.start(5);
    const int result = Collect("7.00", [&](QWidget& modal) {
        if (qobject_cast<CustomerCodeDialog*>(&modal)) Scan(modal, "284567890123452003");
        AnswerMessage(modal, shown_);
    });
    EXPECT_EQ(result, CustomerCodeDialog::kModalPaid);
    EXPECT_EQ(seen, (std::vector<QString>{"正在检查付款信息(1)", "正在检查付款信息(2)"}));
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(Count("Query2"), 3);
    EXPECT_EQ(Markers(), 0);
}

TEST_F(PaymentDialogs, ReplyLostInTransportThenFoundByTheQuery) {
    // The barcode reply comes 1.5 s late, after the read time-out: the
    // payment went through at the server, the desk only knows its own number.
    sandbox_.SetService("pay", "ReadTimeoutMs", "1000");
    ReloadCurrentServiceConfig();
    const int result = Collect("6.00", [&](QWidget& modal) {
        if (qobject_cast<CustomerCodeDialog*>(&modal)) Scan(modal, "134567890123456015");
        AnswerMessage(modal, shown_);
    });
    EXPECT_EQ(result, CustomerCodeDialog::kModalPaid);
    EXPECT_TRUE(shown_.empty()) << shown_.front();
    EXPECT_EQ(Count("Query2"), 1);
    EXPECT_EQ(Markers(), 0);
}

TEST_F(PaymentDialogs, NoSuchTradeStopsPollingAtOnce) {
    int scans = 0;
    const int result = Collect("2.00", [&](QWidget& modal) {
        if (auto* d = qobject_cast<CustomerCodeDialog*>(&modal)) {
            if (scans++ == 0) {
                Scan(*d, "134567890123455000");
            } else {
                d->CodeEdit->clear();
                Esc(*d);
            }
        }
        AnswerMessage(modal, shown_);
    });
    EXPECT_EQ(result, CustomerCodeDialog::kModalCancel);
    EXPECT_EQ(shown_, std::vector<std::string>{"系统无此笔交易"});
    EXPECT_EQ(Count("Query2"), 1);
    EXPECT_TRUE(waiter_->waits.empty());
    EXPECT_EQ(Markers(), 1);  // never settled: the marker stays
}

// Five unconfirmed passes open the check dialog; the scripted cashier acts in it.
struct CheckCase {
    const char* name;
    const char* code;
    std::vector<std::string> checkActions;  // "check", "cancel", "esc"
    std::vector<bool> confirmAnswers;       // answers to "确定要取消吗？"
    int result;
    std::vector<std::string> shown;
    int cancels;
};

class CheckDialogOutcomes : public PaymentDialogs,
                            public ::testing::WithParamInterface<CheckCase> {};

TEST_P(CheckDialogOutcomes, ActAsScripted) {
    const CheckCase& k = GetParam();
    std::deque<std::string> actions(k.checkActions.begin(), k.checkActions.end());
    std::deque<bool> confirms(k.confirmAnswers.begin(), k.confirmAnswers.end());
    std::vector<QString> labels;
    int scans = 0;
    const int result = Collect("12.50", [&](QWidget& modal) {
        if (auto* d = qobject_cast<CustomerCodeDialog*>(&modal)) {
            if (scans++ == 0) {
                Scan(*d, k.code);
            } else {
                d->CodeEdit->clear();
                Esc(*d);
            }
            return;
        }
        if (auto* check = qobject_cast<PaymentCheckDialog*>(&modal)) {
            labels.push_back(check->InfoLabel->text());
            if (actions.empty()) return;
            const std::string action = actions.front();
            actions.pop_front();
            if (action == "check") QTest::mouseClick(check->BtnCheck, Qt::LeftButton);
            if (action == "cancel") QTest::mouseClick(check->BtnCancel, Qt::LeftButton);
            if (action == "esc") QTest::keyClick(check, Qt::Key_Escape);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(&modal);
            box && box->text().contains("确定要取消吗") && !confirms.empty()) {
            const bool yes = confirms.front();
            confirms.pop_front();
            AnswerMessage(modal, shown_, yes);
            return;
        }
        AnswerMessage(modal, shown_);
    });
    EXPECT_EQ(result, k.result) << k.name;
    EXPECT_EQ(shown_, k.shown) << k.name;
    EXPECT_EQ(Count("Cancel2"), k.cancels) << k.name;
    EXPECT_EQ(waiter_->waits, (std::vector<int>{500, 1000, 1500, 2000, 2500}));
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), "等待顾客付款,确认付款后点击【检查付款】");
}

const std::string kConfirm = "尚未检测到顾客的付款信息，确定要取消吗？";

INSTANTIATE_TEST_SUITE_P(Sandbox, CheckDialogOutcomes,
                         ::testing::Values(
                             // Paid at the sixth query: the check finds it and says so.
                             CheckCase{"check finds it",
                                       "134567890123452006",
                                       {"check"},
                                       {},
                                       1,
                                       {"顾客已经付款！付款金额: 12.50 元 "},
                                       0},
                             // Paid meanwhile: cancel closes as paid, without asking or cancelling.
                             CheckCase{
                                 "esc when paid", "134567890123452006", {"esc"}, {}, 1, {}, 0},
                             // Never paid: a failed check, a cancel answered no, then Esc and yes.
                             CheckCase{"cancelled at the server",
                                       "134567890123453000",
                                       {"check", "cancel", "esc"},
                                       {false, true},
                                       2,
                                       {kConfirm, kConfirm, "未检测到付款信息，取消操作！"},
                                       1}),
                         [](const ::testing::TestParamInfo<CheckCase>& param) {
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST_F(PaymentDialogs, CancelledOrderIsCancelledAtTheServer) {
    int scans = 0;
    std::string orderSeen;
    Collect("4.00", [&](QWidget& modal) {
        if (auto* d = qobject_cast<CustomerCodeDialog*>(&modal)) {
            if (scans++ == 0) {
                Scan(*d, "284567890123453000");
            } else {
                d->CodeEdit->clear();
                Esc(*d);
            }
            return;
        }
        if (auto* check = qobject_cast<PaymentCheckDialog*>(&modal)) {
            orderSeen = check->Target.ServerTradeNo;
            QTest::keyClick(check, Qt::Key_Escape);
            return;
        }
        AnswerMessage(modal, shown_);
    });
    ASSERT_FALSE(orderSeen.empty());
    // The server now answers a query of the order with its cancelled state.
    std::string tradeNo = orderSeen;
    const PayQueryResult query =
        PayQuery(BuildPayUrlDef(""), "A", kDogNo, "SK", "ReVav-x", true, tradeNo);
    EXPECT_EQ(query.status, "订单已撤销");
    EXPECT_EQ(Count("Cancel2"), 1);
}

TEST_F(PaymentDialogs, FailedCancellationKeepsTheCheckDialogOpen) {
    int scans = 0;
    bool keptOpen = false;
    Collect("5.00", [&](QWidget& modal) {
        if (auto* d = qobject_cast<CustomerCodeDialog*>(&modal)) {
            if (scans++ == 0) {
                Scan(*d, "134567890123453000");
            } else {
                d->CodeEdit->clear();
                Esc(*d);
            }
            return;
        }
        if (auto* check = qobject_cast<PaymentCheckDialog*>(&modal)) {
            const QString text = check->InfoLabel->text();
            if (text.startsWith("撤消单据失败(")) {
                keptOpen = check->isVisible() && check->BtnCheck->isEnabled() &&
                           check->BtnCancel->isEnabled();
                // The cashier cannot settle it now; the dialog is ended
                // from outside to see what the runner makes of it.
                check->done(0);
                return;
            }
            QTest::mouseClick(check->BtnCancel, Qt::LeftButton);
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(&modal); box && box->text().contains("取消吗")) {
            sandbox_.Stop();  // the cancellation cannot reach the server
        }
        AnswerMessage(modal, shown_);
    });
    EXPECT_TRUE(keptOpen);
    ASSERT_EQ(shown_.size(), 2u);
    // Unconfirmed: the amount, the order number and where to follow it up.
    EXPECT_TRUE(shown_[1].starts_with("付款结果未确认")) << shown_[1];
    EXPECT_NE(shown_[1].find("¥5.00，订单号 ReVav-10001-"), std::string::npos) << shown_[1];
    EXPECT_NE(shown_[1].find("“未确认交易”"), std::string::npos) << shown_[1];
    EXPECT_EQ(Markers(), 1);
}

TEST_F(PaymentDialogs, FixedAmountModeStaysOpenForTheNextCustomer) {
    dm_.SettingsRecord.SpyLdType = "G";
    dm_.SettingsRecord.SpSkAmt = "5.00";
    std::deque<std::string> codes = {"134567890123450000", "284567890123450000"};
    const int result = Collect("5.00", [&](QWidget& modal) {
        if (auto* d = qobject_cast<CustomerCodeDialog*>(&modal)) {
            if (!codes.empty()) {
                // Order numbers count whole seconds: the next customer's
                // payment needs a new one.
                const std::time_t now = std::time(nullptr);
                while (std::time(nullptr) == now) QTest::qWait(20);
                Scan(*d, QString::fromStdString(codes.front()));
                codes.pop_front();
                EXPECT_TRUE(d->CodeEdit->text().isEmpty());
            } else {
                Esc(*d);
            }
            return;
        }
        AnswerMessage(modal, shown_);
    });
    EXPECT_EQ(result, CustomerCodeDialog::kModalCancel);
    EXPECT_EQ(Count("BarCode"), 2);
    EXPECT_TRUE(shown_.empty());
}

}  // namespace
}  // namespace tillora
