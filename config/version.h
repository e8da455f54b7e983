#pragma once

namespace tillora {

// The program's version text, as the update check and the settings window show it.
inline constexpr const char* kVersionText = "V20191121";

}  // namespace tillora
