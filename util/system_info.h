#pragma once

#include <string>

namespace tillora {

// The computer's name; "Unkown" (sic, the stored files carry it) when it
// cannot be read.
std::string GetComputerNameStr();

// The executable file name, without folder, of a running process; empty when
// no process has that id.
std::string GetProcessExeName(long pid);

}  // namespace tillora
