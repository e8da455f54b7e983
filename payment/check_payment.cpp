#include "payment/check_payment.h"

namespace tillora {

CheckOutcome CheckPaymentOnce(CheckTarget& target, PaySteps& steps) {
    const PayQueryResult reply =
        steps.Query(target.UrlDef, target.PayType, target.TranPara.DogNo, target.TranPara.PosNo,
                    target.OutTradeNo, true, target.ServerTradeNo);
    return {reply.status, reply.totalFee, reply.receiptAmount};
}

std::string CancelUnpaidOrder(const CheckTarget& target, PaySteps& steps) {
    return steps.Cancel(target.UrlDef, target.PayType, target.TranPara.DogNo, target.OutTradeNo,
                        target.ServerTradeNo);
}

std::string PaidInfoText(const std::string& amount) {
    return "顾客已经付款！付款金额: " + amount + " 元 ";
}

std::string CancelFailedText(const std::string& status) {
    return "撤消单据失败(" + status + ")";
}

}  // namespace tillora
