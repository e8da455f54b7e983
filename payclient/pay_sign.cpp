/*
 * Signs pay requests by hashing the joined fields and the key; the shorter overload fetches the
 * key from the current configuration on each call.
 */
#include "payclient/pay_sign.h"

#include "config/service_config.h"
#include "encoding/digest.h"
#include "encoding/gbk.h"
#include "payclient/ascii_case.h"

namespace tillora {

std::string SignPayRequest(const std::vector<PayField>& signedFields, const std::string& signKey) {
    std::string text;
    for (const PayField& field : signedFields) {
        if (!text.empty()) text += '&';
        text += field.name + "=" + field.value;
    }
    // Fields a=1 and b=2 with key K are hashed as "a=1&b=2&key=K".
    text += "&key=" + signKey;
    return AsciiLower(Md5HexStr(Utf8ToGbk(text)));
}

std::string SignPayRequest(const std::vector<PayField>& signedFields) {
    return SignPayRequest(signedFields, CurrentServiceConfig().config.pay.signKey);
}

}  // namespace tillora
