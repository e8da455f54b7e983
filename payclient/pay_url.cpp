/*
 * Turns a host into sixteen payment URLs and picks one by pay type. BuildPayUrlDef fills the table
 * from kServicePaths; SelectPayUrl maps the pay type to a service index and reads the slot for the
 * mode, asking IsPayTestMode when the caller gives none. The path order, the indexes in
 * ServiceOfPayType and the slot formula 2 * k must agree.
 */
#include "payclient/pay_url.h"

#include <filesystem>

#include "config/service_config.h"
#include "util/app_path.h"
#include "util/file_path.h"
#include "util/text_utils.h"

namespace tillora {
namespace {

// The position is the service index: moving an entry redirects pay types, as ServiceOfPayType
// returns 0, 1, 2, 3 and 7 as fixed numbers.
constexpr std::array<const char*, 8> kServicePaths = {
    "/pay/Alipay.ashx",
    "/pay/WxNativePay.ashx",
    "/pay/DuolabaoPay.ashx",
    "/pay/Saobei.ashx",
    "/pay/api/MemberCardTrade.aspx",
    "/pay/api/Member.aspx",
    "/pay/api/App.aspx",
    "/pay/Leshua.ashx",
};

// Service index of a pay type; -1 for none. Exact, case-sensitive.
int ServiceOfPayType(const std::string& payType) {
    if (payType == "A") return 0;
    if (payType == "W") return 1;
    if (payType == "D") return 2;
    if (!payType.empty() && payType[0] == 'L') return 3;
    if (!payType.empty() && payType[0] == 'S') return 7;
    return -1;
}

}  // namespace

PayEndpoints BuildPayUrlDef(const std::string& host) {
    const std::string base = host.empty() ? CurrentServiceConfig().config.pay.host : host;
    const bool hasScheme = SameTextNoCase(std::string_view(base).substr(0, 4), "http");
    const std::string productionPrefix = hasScheme ? "" : "https://";
    const std::string testPrefix = hasScheme ? "" : "http://";
    const std::string testHost =
        ReplaceAllNoCase(ReplaceAllNoCase(base, "www.", "test."), "pay.", "paytest.");
    PayEndpoints def;
    for (std::size_t k = 0; k < kServicePaths.size(); ++k) {
        def.Urls[2 * k] = productionPrefix + base + kServicePaths[k];
        def.Urls[2 * k + 1] = testPrefix + testHost + kServicePaths[k];
    }
    return def;
}

bool IsPayTestMode() {
    try {
        std::error_code ec;
        // The error_code overload reports a failed lookup instead of throwing, and a failure
        // counts as production mode.
        return std::filesystem::exists(FilePath(GetAppPath() + "Debug.test"), ec) && !ec;
    } catch (...) {
        return false;
    }
}

std::string SelectPayUrl(const PayEndpoints& urls, const std::string& payType, bool testMode) {
    const int service = ServiceOfPayType(payType);
    if (service < 0) return {};
    // Pay type "LW" gives service 3, so slot 6 in production and slot 7 in test mode.
    return urls.Urls[static_cast<std::size_t>(2 * service + (testMode ? 1 : 0))];
}

std::string SelectPayUrl(const PayEndpoints& urls, const std::string& payType) {
    return SelectPayUrl(urls, payType, IsPayTestMode());
}

}  // namespace tillora
