#pragma once

#include <pugixml.hpp>

#include <stdexcept>
#include <string>

namespace tillora {

// A child element the reply must have is missing; what() is the status text
// "节点【name】不存在!".
class PayNodeMissing : public std::runtime_error {
public:
    explicit PayNodeMissing(const std::string& name);
};

// Text of the named child (exact name), plain text and CDATA sections
// joined; throws PayNodeMissing when absent, and the status text when the
// child is repeated or holds anything but text (an element, a comment, a
// processing instruction).
std::string ReadPayNode(const pugi::xml_node& element, const std::string& name);

// The named child element; throws PayNodeMissing when absent and the status
// text when there are two of them.
pugi::xml_node RequirePayNode(const pugi::xml_node& element, const std::string& name);

// True when the named child exists (for the optional Receipt_Amount).
bool HasPayNode(const pugi::xml_node& element, const std::string& name);

// Root element of a reply; an empty node when the text is not XML or has
// more than one root, so the first ReadPayNode reports the missing ResultCode.
pugi::xml_node ParsePayReply(pugi::xml_document& document, const std::string& reply);

}  // namespace tillora
