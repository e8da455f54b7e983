#pragma once

#include <string>

namespace tillora {

// The one settings record of the program. Codes are one-letter texts
// ("Y"/"N", channel "G"/"S"/"L"/"D", amount source "N"/"V"/"O"/"G"/"P").
struct Settings {
    bool Busy = false;  // a payment is being processed (not stored)
    std::string NetPay;
    std::string FontName;     // not stored
    std::string CurAmount;    // not stored
    std::string LoginUserId;  // not stored
    std::string PendingCode;  // not stored: code TAB tick count, scan-first mode
    std::string UserType;
    std::string UserId;
    std::string UserPass;
    std::string ComputerName;
    std::string StoreName;
    std::string UseWholeKeyHook;
    std::string NetPaySound;
    std::string SpyLdType;
    std::string RcvComPort;
    std::string SendComPort;
    std::string DisComRate;
    std::string PrtDrvName;
    std::string PrtDrvPaperSize;
    std::string PrtPageCnt;
    std::string PrtFooterCnt;
    std::string HotKeyMain;
    std::string PopFormHalfTran;
    std::string SkAutoPrtBill;
    std::string OcrRegion;
    std::string SpSkAmt;
    int KeyTimeOut = 0;
};

}  // namespace tillora
