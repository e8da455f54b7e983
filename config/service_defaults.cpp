#include "config/service_config.h"

namespace tillora {

// The maker's production values. Tests and the sandbox replace them through
// services.ini; nothing else prints or stores them.
ServiceConfig DefaultServiceConfig() {
    ServiceConfig c;
    c.pay.host = "www.tillorapay.cn";
    c.pay.signKey = "7aF3c9E1b5D04e8A2f6C1d9B3e7a0F5c";
    c.account.baseUrl = "https://api.tillorapay.cn";
    c.account.apiKey = "4Bd8e2F6a0C9b3E7d1f5A8c2E6b0";
    c.cloud.host = "yun.tillorapay.cn";
    c.cloud.port = 8033;
    c.cloud.clientId = 0x5EA71C02;
    c.cloud.loginKey = "Qv#7k2Lp";
    c.cloud.answerKey = "R9!mZ4&w";
    c.cloud.crcStart = 0x3C6EF372;
    c.cloud.loginMarker = "QVRVK";
    c.cloud.square1 = {"5ykf31", "ixom2w", "8pat4h", "v9nc7g", "qbsl6r", "0edzju"};
    c.cloud.square2 = {"lbd8og", "54cq31", "auz2pt", "sy6k7h", "0einrv", "fw9xjm"};
    c.cloud.defaultAccountNo = "800001";
    c.cloud.updatePublicKey = "er1txj6QfJ/nVUzG6+HY9Y+9Ua+jz2Lcbb9HHYWsLk0=";
    c.settings.fileKey = "T1#8v@5k";
    return c;
}

}  // namespace tillora
