#include "payclient/pay_reply.h"

#include <cmath>
#include <cstdio>

#include "util/number_text.h"

namespace tillora {

PayNodeMissing::PayNodeMissing(const std::string& name)
    : std::runtime_error("节点【" + name + "】不存在!") {}

pugi::xml_node RequirePayNode(const pugi::xml_node& element, const std::string& name) {
    const pugi::xml_node child = element.child(name.c_str());
    if (!child) throw PayNodeMissing(name);
    return child;
}

std::string ReadPayNode(const pugi::xml_node& element, const std::string& name) {
    return RequirePayNode(element, name).text().get();
}

bool HasPayNode(const pugi::xml_node& element, const std::string& name) {
    return static_cast<bool>(element.child(name.c_str()));
}

pugi::xml_node ParsePayReply(pugi::xml_document& document, const std::string& reply) {
    if (!document.load_buffer(reply.data(), reply.size(), pugi::parse_default,
                              pugi::encoding_utf8)) {
        return {};
    }
    return document.document_element();
}

std::string NormaliseReceiptAmount(const std::string& received, const std::string& orderAmount) {
    if (!IsFloatStr(received)) return orderAmount;  // not a number counts as 0.00
    const double value = std::stod(received);
    if (!std::isfinite(value) || value < 0) return orderAmount;
    char twoDecimals[64];
    std::snprintf(twoDecimals, sizeof twoDecimals, "%.2f", value);
    if (std::string(twoDecimals) == "0.00") return orderAmount;
    return received;
}

}  // namespace tillora
