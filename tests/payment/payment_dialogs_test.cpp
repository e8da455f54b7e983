// The payment dialogs' looks and keys with scripted pay steps (no server).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "fake_pay_steps.h"
#include "payment/payment_check_dialog.h"
#include "payment/payment_progress_dialog.h"
#include "widgets/bgr_color.h"
#include "widgets/flat_button.h"

namespace tillora {
namespace {

QColor Back(const QWidget& widget) {
    return widget.palette().color(QPalette::Window);
}

QColor Text(const QWidget& widget) {
    return widget.palette().color(QPalette::WindowText);
}

TEST(CheckDialogLook, ColoursFromTheRecord) {
    const struct {
        const char* font;
        QColor label;
        QColor buttons;
    } cases[] = {
        {"16777215", Qt::white, BgrColor(115)},         // white text: dark red captions
        {"255", QColor(255, 0, 0), QColor(255, 0, 0)},  // any other colour: the same
    };
    for (const auto& c : cases) {
        FakePaySteps steps;
        PaymentCheckDialog dialog(steps);
        dialog.Target.TranPara.BackColor = "6050900";
        dialog.Target.TranPara.FontColor = c.font;
        dialog.show();
        EXPECT_EQ(Back(*dialog.Background), QColor(84, 84, 92)) << c.font;
        EXPECT_EQ(Text(*dialog.InfoLabel), c.label) << c.font;
        EXPECT_EQ(dialog.BtnCheck->FontColor(), c.buttons) << c.font;
        EXPECT_EQ(dialog.BtnCancel->FontColor(), c.buttons) << c.font;
        EXPECT_EQ(dialog.size(), QSize(425, 171));
    }
}

TEST(ProgressDialog, RunsOnShowAndIgnoresEscAndClose) {
    FakePaySteps steps;
    steps.barCode.serverTradeNo = "S-1";
    steps.barCode.paid = "y";
    steps.barCode.receiptAmount = "1.00";
    steps.barCode.status = "OK";
    RecordingWaiter waiter;
    PaymentProgressDialog dialog(steps, waiter);
    EXPECT_EQ(dialog.size(), QSize(442, 101));
    EXPECT_EQ(dialog.InfoLabel->text(), "正在下载...");
    dialog.Command =
        PreparePayCommand("W", "AliBarcodePay", PayEndpoints{}, PaymentRecord{}, "1.00", "");
    dialog.Command.TranPara.FontColor = "16777215";
    int escapes = 0;
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, [&] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        ++escapes;
    });
    poke.start(0);
    EXPECT_EQ(dialog.exec(), PaymentProgressDialog::kModalOk);
    EXPECT_EQ(Text(*dialog.InfoLabel), Qt::white);
    EXPECT_EQ(Back(*dialog.Background), BgrColor(5356793));  // design colour: no BackColor
    EXPECT_EQ(dialog.Command.ServerTradeNo, "S-1");
    EXPECT_EQ(steps.calls, std::vector<std::string>{"BarCode"});
    EXPECT_GT(escapes, 0);  // Esc and close came while it ran, and changed nothing
}

TEST(CheckDialogKeys, EscCancelsAfterTheCheckAndAFailedCancelStays) {
    FakePaySteps steps;
    steps.cancelStatus = "Err:timeout";
    PaymentCheckDialog dialog(steps);
    dialog.Target.OutTradeNo = "ReVav-1-2";
    bool confirmed = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::AcceptRole) {
                    confirmed = true;
                    button->click();
                }
            }
        }
    });
    answer.start(5);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTRY_VERIFY(dialog.InfoLabel->text().startsWith("撤消单据失败("));
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.BtnCancel->isEnabled());
    EXPECT_EQ(dialog.InfoLabel->text(), "撤消单据失败(Err:timeout)");
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"Query", "Cancel"}));

    // Neither paid nor cancelled: the cashier may now leave it unconfirmed.
    EXPECT_EQ(dialog.BtnCancel->text(), "关闭(&ESC)");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), PaymentCheckDialog::kModalUnsettled);
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"Query", "Cancel"}));
}

// Polling and the dialog confirm a paid flag alike, with the amount sent.
TEST(CheckDialogKeys, APaidFlagWithoutAValidTotalFeeConfirms) {
    FakePaySteps steps;
    steps.queries = {{"", "", "y", "付款金额不是一个合法的数字类型！"}};
    PaymentCheckDialog dialog(steps);
    dialog.Target.Amount = "9.90";
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->buttons().front()->click();
        }
    });
    answer.start(5);
    dialog.show();
    dialog.BtnCheck->click();
    QTRY_VERIFY(!dialog.isVisible());
    EXPECT_EQ(dialog.result(), PaymentCheckDialog::kModalPaid);
    EXPECT_EQ(dialog.Amount, "9.90");
    EXPECT_NE(dialog.Target.Warning.find("（无）"), std::string::npos) << dialog.Target.Warning;
}

}  // namespace
}  // namespace tillora
