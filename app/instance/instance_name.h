#pragma once

#include <string>

namespace tillora {

// Local socket name of `title` for the current user session, in UTF-8: a
// path in the session's runtime folder on Linux, the title with the session
// id and the user on Windows. Per platform.
std::string SessionChannelName(const std::string& title);

}  // namespace tillora
