#pragma once

namespace tillora {

// The system's file that swallows what is written to it; the engine's
// messages go there instead of the program's standard error.
const char* NullDevicePath();

}  // namespace tillora
