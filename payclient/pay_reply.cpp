#include "payclient/pay_reply.h"

#include "util/amount_text.h"

namespace tillora {

PayNodeMissing::PayNodeMissing(const std::string& name)
    : std::runtime_error("节点【" + name + "】不存在!") {}

pugi::xml_node RequirePayNode(const pugi::xml_node& element, const std::string& name) {
    const pugi::xml_node child = element.child(name.c_str());
    if (!child) throw PayNodeMissing(name);
    // A second element of the name makes the reply say two things at once.
    if (child.next_sibling(name.c_str())) throw std::runtime_error("节点【" + name + "】重复!");
    return child;
}

std::string ReadPayNode(const pugi::xml_node& element, const std::string& name) {
    const pugi::xml_node node = RequirePayNode(element, name);
    // A value is text, written plainly or as CDATA sections, in any mix; an
    // element, comment or other markup inside it would let the reply be read
    // more than one way.
    std::string value;
    for (const pugi::xml_node part : node.children()) {
        if (part.type() != pugi::node_pcdata && part.type() != pugi::node_cdata) {
            throw std::runtime_error("节点【" + name + "】的内容无效!");
        }
        value += part.value();
    }
    return value;
}

bool HasPayNode(const pugi::xml_node& element, const std::string& name) {
    return static_cast<bool>(element.child(name.c_str()));
}

pugi::xml_node ParsePayReply(pugi::xml_document& document, const std::string& reply) {
    // Comments and processing instructions are kept as nodes so that a value
    // containing one is seen and refused rather than silently joined.
    constexpr unsigned kOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
    if (!document.load_buffer(reply.data(), reply.size(), kOptions, pugi::encoding_utf8)) return {};
    int roots = 0;
    for (const pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_element) ++roots;
    }
    if (roots != 1) return {};
    return document.document_element();
}

}  // namespace tillora
